#!/usr/bin/env python3
"""The web build played in headless Chromium against the desktop build.

Usage: browser_test.py WEB_DIR NATIVE_GAME [CASE...]

Serves WEB_DIR (build/web) on 127.0.0.1 and drives Chromium over the DevTools protocol:
  board      autoplay of board levels 1-3 logs the same outcomes as the desktop game
  reload     a reload resumes where the saves say, the same level the desktop game resumes at
  maze       autoplay of maze level 1 logs the same outcome as the desktop game
  touch      touches from the protocol start level 1, slide its tile and win it
  second tab a second tab plays without saving and says so
  old browser a browser without WebAssembly tail calls is told which browsers the game needs
  offline    once the service worker holds the files, the game starts with the network cut
  phone      at 390x844 and 3 device pixels to the pixel the canvas stays within 1.5 M pixels, it
             turns with the viewport, and a hidden tab pauses the game
Prints one line for each, then "N passed, N failed"."""
import functools
import http.server
import json
import re
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import devtools  # noqa: E402

STEP = "0.0166667"
SEED = "1"
# The desktop game's window size: the autoplay's strokes are scaled to the screen's height.
VIEW = (540, 960, 1)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def outcome_lines(text, pattern):
    """The autoplay outcome lines, without the log's time and level prefixes."""
    lines = []
    for line in text.splitlines():
        line = re.sub(r"^(\[[0-9.]+\] )?\[[a-z]+\] ", "", line)
        if re.match(pattern, line):
            lines.append(line)
    return lines


def native(game, args, data_dir):
    run = subprocess.run([game, "--headless", "--fixed-dt", STEP, "--seed", SEED, "--data-dir", data_dir, *args],
                         capture_output=True, text=True, timeout=300,
                         env={"SDL_AUDIODRIVER": "dummy", "PATH": "/usr/bin:/bin"})
    return run.stdout + run.stderr


class Run:
    def __init__(self, web_dir, game):
        self.game = game
        self.server = serve(web_dir)
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.browser = devtools.Browser()
        self.results = []

    def check(self, name, ok, detail):
        self.results.append(ok)
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {detail}", flush=True)

    def open(self, query, page=None):
        page = page or self.browser.new_page(*VIEW, mobile=True)
        page.navigate(self.base + "?" + query)
        if not page.wait_for("window.headcountFirstFrameMs", 90):
            raise RuntimeError(f"no first frame for ?{query}: {page.log()[-2000:]}")
        return page

    def wait_lines(self, page, pattern, count, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = outcome_lines(page.log(), pattern)
            if len(lines) >= count:
                return lines[:count]
            time.sleep(0.5)
        return outcome_lines(page.log(), pattern)

    def wait_saved(self, page):
        """Until the page's copy of the saves in IndexedDB is up to date."""
        return page.wait_for("Module.headcountSyncsDone > 0 && !Module.headcountSyncing()", 30)

    def board_and_reload(self):
        pattern = r"Autoplay: level \d+ "
        flags = f"autoplay&mode=board&fixed-dt={STEP}&seed={SEED}"
        with tempfile.TemporaryDirectory() as data:
            expected = outcome_lines(native(self.game, ["--autoplay", "--mode", "board", "--level", "0", "--frames",
                                                        "2300"], data), pattern)[:3]
            resumed = outcome_lines(native(self.game, ["--autoplay", "--mode", "board", "--frames", "1200"], data),
                                    pattern)[:1]
        # As many frames as the desktop run, which ends on level 4 (the last panel's saves written).
        page = self.open(flags + "&level=0&frames=2300")
        got = self.wait_lines(page, pattern, 3, 300)
        page.wait_for("window.headcountEnded", 120)
        self.check("board", len(expected) == 3 and got == expected,
                   f"levels 1-3 by autoplay: {got} (desktop: {expected})")
        self.wait_saved(page)
        page.navigate("about:blank")
        page = self.open(flags, page)
        got = self.wait_lines(page, pattern, 1, 200)
        self.check("reload", len(resumed) == 1 and got == resumed and "level 001" not in got[0],
                   f"after a reload: {got} (desktop: {resumed})")
        self.browser.send("Target.closeTarget", {"targetId": page.target})

    def maze(self):
        pattern = r"Maze autoplay: level \d+ "
        with tempfile.TemporaryDirectory() as data:
            expected = outcome_lines(native(self.game, ["--autoplay", "--mode", "maze", "--level", "0", "--frames",
                                                        "2600"], data), pattern)[:1]
        page = self.open(f"autoplay&mode=maze&level=0&fixed-dt={STEP}&seed={SEED}&data-dir=/maze")
        got = self.wait_lines(page, pattern, 1, 300)
        self.check("maze", len(expected) == 1 and got == expected, f"maze level 1 by autoplay: {got} (desktop: "
                   f"{expected})")
        self.browser.send("Target.closeTarget", {"targetId": page.target})

    def touch(self):
        page = self.open("mode=board&level=0&data-dir=/touch")
        # The home view takes touches once its opening has played.
        time.sleep(3.0)

        def tap(x, y):
            page.touch("touchStart", x, y)
            time.sleep(0.1)
            page.touch("touchEnd", x, y)

        # "tap to play" on the home view, then the camera glides onto the board.
        tap(270, 860)
        time.sleep(2.5)
        # Level 1's +5 tile, in the bottom row but one of the left column, slid one cell east onto
        # the player's path; then START.
        x, y = 165, 590
        page.touch("touchStart", x, y)
        for k in range(1, 9):
            time.sleep(0.04)
            page.touch("touchMove", x + 14 * k, y)
        page.touch("touchEnd", x + 112, y)
        time.sleep(1.0)
        tap(270, 810)
        finished = page.wait_for(
            "(() => { try { return FS.readFile('/touch/analytics.jsonl', {encoding: 'utf8'})"
            ".split('\\n').filter(l => l.includes('\"level_finish\"') && l.includes('\"level_name\":\"1\"'))"
            ".length > 0; } catch (e) { return false; } })()", 60)
        self.check("touch", bool(finished), "level 1 won by a touch slide and START" if finished else
                   "no level_finish of level 1 after the slide; log: " + page.log()[-1500:])
        self.browser.send("Target.closeTarget", {"targetId": page.target})

    def second_tab(self):
        first = self.open("mode=board")
        second = self.open("mode=board")
        told = second.wait_for("document.getElementById('notice').textContent", 10)
        log = second.log()
        saves_first = not first.evaluate("Module.headcountSavesElsewhere")
        ok = bool(told) and "another tab of the game is using the data folder" in log and saves_first
        self.check("second tab", ok, f"told: {told!r}; the first tab saves: {saves_first}")
        for page in (first, second):
            self.browser.send("Target.closeTarget", {"targetId": page.target})

    def old_browser(self):
        page = self.browser.new_page(*VIEW, mobile=True)
        # A browser whose WebAssembly lacks tail calls refuses the page's probe module.
        page.send("Page.addScriptToEvaluateOnNewDocument", {
            "source": "const real = WebAssembly.validate; WebAssembly.validate = (bytes) => "
                      "bytes.length < 40 ? false : real(bytes);"})
        page.navigate(self.base)
        told = page.wait_for("document.getElementById('problem').textContent", 20) or ""
        loaded = page.evaluate("typeof Module.calledRun !== 'undefined' || !!document.querySelector("
                               "'script[src=\"headcount.js\"]')")
        ok = "tail calls" in told and "Chrome" in told and "Safari" in told and not loaded
        self.check("old browser", ok, repr(told))
        self.browser.send("Target.closeTarget", {"targetId": page.target})

    def offline(self):
        page = self.open("mode=board&data-dir=/offline")
        ready = page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active && "
                              "caches.keys().then(k => k.some(n => n.startsWith('headcount-'))))", 60)
        manifest = page.evaluate("fetch('manifest.webmanifest').then(r => r.json()).then(m => m.icons.length)")
        page.send("Network.enable")
        page.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                       "uploadThroughput": -1})
        page.navigate("about:blank")
        try:
            self.open("mode=board&data-dir=/offline", page)
            started = True
        except RuntimeError:
            started = False
        page.send("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                       "uploadThroughput": -1})
        self.check("offline", bool(ready) and started and manifest >= 2,
                   f"service worker ready: {bool(ready)}, manifest icons: {manifest}, started offline: {started}")
        self.browser.send("Target.closeTarget", {"targetId": page.target})

    def phone(self):
        page = self.browser.new_page(390, 844, 3, mobile=True)
        page = self.open("mode=board&data-dir=/phone", page)
        portrait = page.evaluate("[canvas.width, canvas.height]")
        page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 3,
                                                         "mobile": True})
        landscape = page.wait_for("canvas.width > canvas.height && [canvas.width, canvas.height]", 10)
        page.evaluate("Object.defineProperty(document, 'hidden', {get: () => true, configurable: true}); "
                      "document.dispatchEvent(new Event('visibilitychange')); 1")
        time.sleep(0.5)
        page.evaluate("Object.defineProperty(document, 'hidden', {get: () => false, configurable: true}); "
                      "document.dispatchEvent(new Event('visibilitychange')); 1")
        time.sleep(0.5)
        log = page.log()
        pixels = portrait[0] * portrait[1]
        ok = (pixels <= 1.5e6 * 1.01 and portrait[0] > 390 * 2 and portrait[1] > portrait[0] and bool(landscape) and
              "The tab is hidden: the game pauses" in log and "The tab is shown again" in log)
        self.check("phone", ok, f"canvas {portrait} ({pixels / 1e6:.2f} M pixels), turned {landscape}, "
                   f"hidden and shown: {'The tab is shown again' in log}")
        self.browser.send("Target.closeTarget", {"targetId": page.target})

    def close(self):
        self.browser.close()
        self.server.shutdown()


def main():
    web_dir, game = sys.argv[1], sys.argv[2]
    run = Run(web_dir, game)
    try:
        only = sys.argv[3:]
        for case in (run.board_and_reload, run.maze, run.touch, run.second_tab, run.old_browser, run.offline, run.phone):
            if only and case.__name__ not in only:
                continue
            try:
                case()
            except Exception as error:  # one case's fault is reported, the others still run
                run.check(case.__name__, False, f"{type(error).__name__}: {error}")
    finally:
        run.close()
    passed = sum(run.results)
    print(f"web: {passed} passed, {len(run.results) - passed} failed")
    return 0 if passed == len(run.results) else 1


if __name__ == "__main__":
    sys.exit(main())
