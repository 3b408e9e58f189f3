#!/usr/bin/env python3
"""Figures and pictures of the web build, for a person to read (not a test).

Usage: measure.py WEB_DIR NATIVE_GAME OUT_DIR

Prints the download size (gzip -9 of each file the page fetches), the time from navigation and
from the page's load event to the game's first frame, and the median frame step of the same
headless autoplay run in the browser and in the desktop build. Writes screenshots of the home view and of autoplay
of board level 1 and of maze level 1 at a phone's 390x844 (device pixel ratio 3) and at 1280x720
into OUT_DIR, one every 0.6 s."""
import gzip
import re
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import browser_test  # noqa: E402
import devtools  # noqa: E402

FILES = ["index.html", "headcount.js", "headcount.wasm", "headcount.data", "manifest.webmanifest", "sw.js",
         "icons/icon-192.png"]


def main():
    web_dir, game, out = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    total_raw = total_gz = 0
    for name in FILES:
        data = (web_dir / name).read_bytes()
        packed = len(gzip.compress(data, 9))
        total_raw += len(data)
        total_gz += packed
        print(f"{name}: {len(data) / 1e6:.2f} MB, gzipped {packed / 1e6:.2f} MB")
    print(f"download: {total_raw / 1e6:.2f} MB, gzipped {total_gz / 1e6:.2f} MB")

    server = browser_test.serve(str(web_dir))
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = devtools.Browser()
    try:
        for width, height, scale in ((390, 844, 3), (1280, 720, 1)):
            page = browser.new_page(width, height, scale, mobile=scale > 1)
            page.navigate(base + "?mode=board&level=0&data-dir=/first")
            page.wait_for("window.headcountFirstFrameMs", 90)
            first = page.evaluate("window.headcountFirstFrameMs")
            loaded = page.evaluate("performance.getEntriesByType('navigation')[0].loadEventEnd")
            size = page.evaluate("[canvas.width, canvas.height]")
            print(f"{width}x{height}@{scale}: canvas {size[0]}x{size[1]}, first frame {first:.0f} ms after "
                  f"navigation, {first - loaded:.0f} ms after the load event")
            time.sleep(2.5)
            page.screenshot(str(out / f"{width}x{height}-home.png"))
            browser.send("Target.closeTarget", {"targetId": page.target})

        flags = ["--autoplay", "--mode", "board", "--level", "0", "--frames", "2300", "--stats"]
        with tempfile.TemporaryDirectory() as data:
            native = browser_test.native(game, flags, data)
        page = browser.new_page(540, 960, 1, mobile=True)
        page.navigate(base + f"?headless&autoplay&mode=board&level=0&frames=2300&stats&fixed-dt={browser_test.STEP}"
                      f"&seed={browser_test.SEED}&data-dir=/stats")
        page.wait_for("window.headcountEnded", 300)
        wasm = page.log()
        browser.send("Target.closeTarget", {"targetId": page.target})
        medians, means = [], []
        for text in (wasm, native):
            m = re.search(r"frame step median ([0-9.]+) ms", text)
            medians.append(float(m.group(1)) if m else float("nan"))
            m = re.search(r"frame steps in all [0-9.]+ ms, mean ([0-9.]+) ms", text)
            means.append(float(m.group(1)) if m else float("nan"))
        # The browser's clock counts in steps of 0.1 ms: the mean of many frames is the fair figure.
        print(f"headless autoplay, 2300 frames: median frame step wasm {medians[0]:.3f} ms, native "
              f"{medians[1]:.3f} ms, wasm / native {medians[0] / medians[1]:.2f}; mean wasm {means[0]:.4f} ms, "
              f"native {means[1]:.4f} ms, wasm / native {means[0] / means[1]:.2f}")

        for width, height, scale in ((390, 844, 3), (1280, 720, 1)):
            for mode, seconds in (("board", 16), ("maze", 10)):
                page = browser.new_page(width, height, scale, mobile=scale > 1)
                page.navigate(base + f"?autoplay&mode={mode}&level=0&data-dir=/shots")
                page.wait_for("window.headcountFirstFrameMs", 90)
                start = time.monotonic()
                k = 0
                while time.monotonic() - start < seconds:
                    page.screenshot(str(out / f"{width}x{height}-{mode}-{k:02d}.png"))
                    k += 1
                    time.sleep(0.6)
                browser.send("Target.closeTarget", {"targetId": page.target})
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
