#pragma once
// What a crowd member reads from a counted piece it walks over: the count its team may still
// take, taking it, and its kind. The board's tiles are such pieces; a member
// finds one above the collider it touched, so the crowds need not know the board's classes.

#include "levels/tile_kinds.h"
#include "platform/core/object.h"

namespace hc {

class CountedPiece : public Component {
 public:
  // What team `teamId` may still take; 0 when it has none. Positive adds, negative takes away.
  virtual int GetCount(int teamId) const = 0;
  // One team's count; the piece shows it.
  virtual void SetCount(int teamId, int value) = 0;
  // A crowd took `value` from the piece: the piece shows that it has fired.
  virtual void Fire(int value) = 0;
  // Its row of the kind table; set by its template and by the board builder. A piece made
  // without one (as tests make them) reads as its class's family.
  const TileKind* kind = nullptr;

  // True when the count multiplies or divides rather than adds or takes away.
  virtual bool IsFactor() const = 0;
  // The row that says what the piece does to a crowd: its own, or without one the first row of
  // its family in the contact's sense (a bonus gains, a trap takes).
  const TileKind* KindFor(bool gain) const { return kind ? kind : CountedTileKind(IsFactor(), gain); }
};

}  // namespace hc
