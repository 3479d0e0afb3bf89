/*
 * Places docked boxes in two separate steps: SolvePlaces chooses how far each lies from its edge,
 * PackRows where it lies along the edge. ToCanonical turns a rectangle of any side so that Top
 * grows away from the edge, and FromCanonical turns it back. SolvePlaces first makes room for
 * pending boxes, then runs RunPass twice, the second time measuring against the results of the
 * first. PackRows links neighbours, works out how far each may slide and settles the starts before
 * the final widths. Both answer in the order of their entries.
 */
#include "widgets/placement_solver.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <numeric>

#include "foundation/geometry.h"

// Bottom mirrors and left swaps the axes, so those two undo themselves; right does both and needs
// a different way back. For alRight {900, 10, 1000, 210} becomes {10, -1000, 210, -900}, and
// FromCanonical restores it.
TRect ToCanonical(TAlign side, const TRect& r) {
  switch (side) {
    case alBottom:
      return {r.Left, -r.Bottom, r.Right, -r.Top};
    case alLeft:
      return {r.Top, r.Left, r.Bottom, r.Right};
    case alRight:
      return {r.Top, -r.Right, r.Bottom, -r.Left};
    default:
      return r;
  }
}

TRect FromCanonical(TAlign side, const TRect& r) {
  switch (side) {
    case alBottom:
      return {r.Left, -r.Bottom, r.Right, -r.Top};
    case alLeft:
      return {r.Top, r.Left, r.Bottom, r.Right};
    case alRight:
      return {-r.Bottom, r.Left, -r.Top, r.Right};
    default:
      return r;
  }
}

namespace {

int32_t Height(const TRect& r) { return r.Bottom - r.Top; }
int32_t Width(const TRect& r) { return r.Right - r.Left; }

TRect MovedToTop(const TRect& r, int32_t top) { return {r.Left, top, r.Right, top + Height(r)}; }
void MoveDown(TRect& r, int32_t by) {
  r.Top += by;
  r.Bottom += by;
}

// Candidate kinds: 1 the row at the top; 6 level with another box's top, 7
// just below it, 8 ending at its top, 9 ending at its bottom.
struct TPlace;
struct TCandidate {
  const TPlace* Other;
  uint8_t Kind;
};

// One box being solved. Anchor is where it is wanted and may be shifted to make room for pending
// boxes, OrigAnchor keeps it unshifted for the order tests of FitPlaced, and Rect is the position
// worked out so far.
struct TPlace {
  TRect Anchor;
  TRect Rect;
  TRect OrigAnchor;
  TRect FirstPass;
  bool Pending = false;
  std::vector<TCandidate> Candidates;
  int32_t BestScore = INT_MAX;

  void Restart(int32_t score) {
    Candidates = {{nullptr, 1}};
    BestScore = score;
  }
  // Keeps only the candidates of the lowest score seen.
  void Offer(const TPlace* other, uint8_t kind, int32_t score) {
    if (score < BestScore) {
      Candidates.clear();
      BestScore = score;
    }
    if (score == BestScore) Candidates.push_back({other, kind});
  }
  // The top the best candidate proposes.
  int32_t BestTop() const {
    // Reads the other box's Rect as it stands now, including shifts by FitPlaced. Being level
    // costs double: with Rect.Top 20 and the other box at 10..28, kind 6 costs 20 and kind 7 costs
    // 8, so 28 is preferred of the two.
    int32_t bestTop = Rect.Top, bestCost = INT_MAX;
    const int32_t h = Height(Rect);
    for (const TCandidate& c : Candidates) {
      int32_t t = 0, cost = 0;
      switch (c.Kind) {
        case 6:
          t = c.Other->Rect.Top;
          cost = 2 * std::abs(t - Rect.Top);
          break;
        case 7:
          t = c.Other->Rect.Bottom;
          cost = std::abs(t - Rect.Top);
          break;
        case 8:
          t = std::max(0, c.Other->Rect.Top - h);
          cost = std::abs(t - Rect.Top);
          break;
        case 9:
          t = std::max(0, c.Other->Rect.Bottom - h);
          cost = std::abs(t - Rect.Top);
          break;
        default:
          t = 0;
          cost = std::abs(t - Rect.Top);
          break;
      }
      if (cost < bestCost) bestCost = cost, bestTop = t;
    }
    return bestTop;
  }
};

// The best of the snap candidates for a rectangle among others: 0, their
// tops (double cost), bottoms, tops and bottoms less its height.
int32_t SnapTop(const TRect& self, const std::vector<const TRect*>& others) {
  const int32_t top = self.Top, h = Height(self);
  // For a top of 30, a height of 20 and one box at 10..45, 0 costs 30, level costs 40, below costs
  // 15 and ending at its bottom costs 5, so 25 is answered. On a tie the earlier offer stays.
  int32_t best = 0, cost = std::abs(top);
  auto offer = [&](int32_t value, int32_t c) {
    if (c < cost) best = value, cost = c;
  };
  for (const TRect* o : others) {
    offer(o->Top, 2 * std::abs(o->Top - top));
    offer(o->Bottom, std::abs(o->Bottom - top));
    offer(std::max(0, o->Top - h), std::abs(std::max(0, o->Top - h) - top));
    offer(std::max(0, o->Bottom - h), std::abs(std::max(0, o->Bottom - h) - top));
  }
  return best;
}

// Below: how far the overlapping rectangles at or below Self's top reach
// into it; Above: how far the others reach down into it.
void RoomNeeded(const TRect& self, const std::vector<const TRect*>& overlapping, int32_t& below,
                int32_t& above) {
  // Self at 20..50 with boxes at 40..60 and 10..25 gives below 10 and above 5. The callers then
  // move the first box down by 15 and self by 5, to tops of 55 and 25, and all three are clear of
  // each other.
  below = above = 0;
  for (const TRect* o : overlapping) {
    if (o->Top >= self.Top)
      below = std::max(below, self.Bottom - o->Top);
    else
      above = std::max(above, o->Bottom - self.Top);
  }
}

void SnapPendingAnchor(TPlace& k, std::vector<std::unique_ptr<TPlace>>& places) {
  TRect& a = k.Anchor;
  const int32_t mid = (a.Top + a.Bottom) / 2;
  int32_t newTop = a.Top, cost = INT_MAX;
  if (a.Top < 0) newTop = 0, cost = std::abs(mid);
  bool any = false;
  for (auto& p : places) {
    if (p.get() == &k || !SameRow(a, p->Anchor)) continue;
    any = true;
    for (int32_t v : {p->Anchor.Top, p->Anchor.Bottom})
      if (std::abs(mid - v) < cost) newTop = v, cost = std::abs(mid - v);
  }
  if (any) a = MovedToTop(a, newTop);
  std::vector<const TRect*> others;
  for (auto& p : places)
    if (p.get() != &k) others.push_back(&p->Anchor);
  a = MovedToTop(a, SnapTop(a, others));
  std::vector<const TRect*> overlapping;
  for (const TRect* o : others)
    if (RectsOverlap(*o, a)) overlapping.push_back(o);
  int32_t below, above;
  RoomNeeded(a, overlapping, below, above);
  if (below + above <= 0) return;
  const int32_t top = a.Top;
  for (auto& p : places)
    if (p.get() != &k && p->Anchor.Top >= top) MoveDown(p->Anchor, below + above);
  MoveDown(a, above);
}

// Overlap is judged on the leading 100 pixels alone, so boxes that meet farther along may share a
// row.
TRect Probe(const TRect& r) { return {r.Left, r.Top, r.Left + std::min(100, Width(r)), r.Bottom}; }

void FitPlaced(TPlace& k, const std::vector<TPlace*>& earlier) {
  int32_t low = INT_MIN, high = INT_MAX;
  for (const TPlace* p : earlier) {
    // Boxes that lay wholly above or below this one bound its top: with one ending at 30 above and
    // one starting at 80 below, the top is held within 30..80 before snapping.
    if (p->OrigAnchor.Bottom <= k.OrigAnchor.Top) low = std::max(low, p->Rect.Bottom);
    if (p->OrigAnchor.Top >= k.OrigAnchor.Bottom) high = std::min(high, p->Rect.Top);
  }
  // The bounds contradict each other, so the box keeps its chosen place and pushes nothing.
  if (high < low) return;
  int32_t top = std::min(std::max(k.Rect.Top, low), high);
  k.Rect = MovedToTop(k.Rect, top);
  std::vector<const TRect*> rects;
  for (const TPlace* p : earlier) rects.push_back(&p->Rect);
  k.Rect = MovedToTop(k.Rect, SnapTop(k.Rect, rects));
  std::vector<const TRect*> overlapping;
  for (const TPlace* p : earlier)
    if (RectsOverlap(Probe(p->Rect), Probe(k.Rect))) overlapping.push_back(&p->Rect);
  int32_t below, above;
  RoomNeeded(k.Rect, overlapping, below, above);
  if (below + above <= 0) return;
  const int32_t kTop = k.Rect.Top;
  for (TPlace* p : earlier)
    if (p->Rect.Top >= kTop) MoveDown(p->Rect, below + above);
  MoveDown(k.Rect, above);
}

// One pass of choosing places: Second measures against the first pass.
void RunPass(std::vector<std::unique_ptr<TPlace>>& places, bool second) {
  std::vector<TPlace*> unplaced, placed;
  for (auto& p : places) unplaced.push_back(p.get());
  while (!unplaced.empty()) {
    int32_t least = INT_MAX;
    // Works like growing a spanning tree: a box with the lowest score is placed next, then offers
    // its edges to the rest. Equal scores are settled by the smallest distance from the target.
    for (TPlace* p : unplaced) least = std::min(least, p->BestScore);
    size_t chosenAt = 0;
    int32_t chosenScore = INT_MAX;
    TRect chosenRect;
    bool found = false;
    for (size_t i = 0; i < unplaced.size(); ++i) {
      TPlace* p = unplaced[i];
      if (p->BestScore != least) continue;
      TRect moved = MovedToTop(p->Rect, p->BestTop());
      const TRect& target = second ? p->FirstPass : p->Anchor;
      int32_t score = std::abs(moved.Top - target.Top) + std::abs(moved.Bottom - target.Bottom);
      if (!found || score < chosenScore) {
        found = true;
        chosenAt = i;
        chosenScore = score;
        chosenRect = moved;
      }
    }
    TPlace* chosen = unplaced[chosenAt];
    unplaced[chosenAt] = unplaced.back();
    unplaced.pop_back();
    for (TPlace* q : unplaced) {
      const TRect& own = second ? q->FirstPass : q->Anchor;
      const TRect& theirs = second ? chosen->FirstPass : chosen->Anchor;
      int32_t penalty = 0;
      // A box whose height changed much is a poor guide: one grown from 30 to 50 adds 15 to the
      // scores of one grown from 30 to 35.
      if (!second)
        penalty = std::max(0, std::abs(Height(chosen->Rect) - Height(chosen->Anchor)) -
                                  std::abs(Height(q->Rect) - Height(q->Anchor)));
      q->Offer(chosen, 6, std::abs(own.Top - theirs.Top) + penalty);
      q->Offer(chosen, 7, std::abs(own.Top - theirs.Bottom) + penalty);
      q->Offer(chosen, 8, std::abs(own.Bottom - theirs.Top) + penalty);
      q->Offer(chosen, 9, std::abs(own.Bottom - theirs.Bottom) + penalty);
    }
    chosen->Rect = chosenRect;
    // Boxes are pushed apart in the first pass alone; the second just snaps them again.
    if (!second) FitPlaced(*chosen, placed);
    placed.push_back(chosen);
  }
}

}  // namespace

// The arguments are not interchangeable, since only anchor is tested for being over 1.5 times as
// tall and for lying above 0.
bool SameRow(const TRect& anchor, const TRect& b) {
  TRect a = anchor;
  if (a.Top < 0) a = MovedToTop(a, 0);
  if (!RectsOverlap(a, b)) return false;
  if (Height(a) * 2 > Height(b) * 3) return true;
  if (std::abs(a.Left - b.Left) < std::min({100, Width(a), Width(b)})) return true;
  if (anchor.Top < 0) return anchor.Top < -(Height(anchor) / 3);
  const int32_t o = Height(IntersectRects(a, b)), m = std::min(Height(a), Height(b));
  // The overlap must be neither slight nor nearly full: for a smaller height of 30 it passes from
  // 10 to 20.
  return m / 3 <= o && o <= m - m / 3;
}

std::vector<TRect> SolvePlaces(const std::vector<TPlaceEntry>& entries) {
  const bool anyPending = std::any_of(entries.begin(), entries.end(), [](auto& e) { return e.Pending; });
  std::vector<std::unique_ptr<TPlace>> places;
  for (const TPlaceEntry& e : entries) {
    auto p = std::make_unique<TPlace>();
    p->Anchor = anyPending ? e.Around : TRect{e.Work.Left, e.Anchor.Top, e.Work.Right, e.Anchor.Bottom};
    p->Rect = e.Work;
    p->OrigAnchor = p->Anchor;
    p->Pending = e.Pending;
    places.push_back(std::move(p));
  }
  for (auto& p : places)
    if (p->Pending) SnapPendingAnchor(*p, places);
  // Scored after the pending anchors are settled, since settling one may shift the others.
  for (auto& p : places) p->Restart(std::abs(p->Anchor.Top));
  RunPass(places, false);
  for (auto& p : places) {
    p->FirstPass = p->Rect;
    p->Restart(std::abs(p->Rect.Top));
  }
  RunPass(places, true);
  std::vector<TRect> result;
  for (auto& p : places) result.push_back(p->Rect);
  return result;
}

// --- The row packer -------------------------------------------------------------

namespace {

struct TRowPlace {
  TRect Rect;
  TRect Result;
  bool Expandable = false;
  bool Shrinkable = false;
  bool IsPreview = false;
  int32_t Size = 0;
  int32_t MinSize = 0;
  int32_t MinStart = 0;
  int32_t SlideLimit = 0;
  std::vector<TRowPlace*> Before;
  std::vector<TRowPlace*> After;
};

void AddOnce(std::vector<TRowPlace*>& list, TRowPlace* p) {
  if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// Starts the place at S; leading neighbours keep at least 100 pixels in view.
void SetStart(TRowPlace* p, int32_t s, int depth = 0) {
  // Also undoes an earlier cut of Right. When a box starts at 250, a leading neighbour at 200 is
  // sent to 150 and its own neighbours follow in turn; depth bounds the recursion.
  p->Result.Left = s;
  p->Result.Right = s + p->Size;
  if (depth > 256) return;
  for (TRowPlace* b : p->Before)
    if (b->Result.Left + 100 > s) SetStart(b, s - 100, depth + 1);
}

int32_t NearestAfter(const TRowPlace* p) {
  int32_t limit = INT_MAX;
  for (const TRowPlace* a : p->After) limit = std::min(limit, a->Result.Left);
  return limit;
}

}  // namespace

std::vector<TRect> PackRows(const std::vector<TRowEntry>& entries, int32_t length) {
  const size_t n = entries.size();
  // Sized once and not resized afterwards, since Before and After hold pointers into it.
  std::vector<TRowPlace> places(n);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return entries[a].Work.Left < entries[b].Work.Left; });
  for (size_t i = 0; i < n; ++i) {
    const TRowEntry& e = entries[i];
    TRowPlace& p = places[i];
    p.Size = Width(e.Work);
    p.MinSize = e.Shrinkable && p.Size > 100 ? 100 : p.Size;
    p.Expandable = e.Expandable;
    p.Shrinkable = e.Shrinkable;
    p.IsPreview = e.IsPreview;
    p.Rect = {e.Anchor.Left, e.Work.Top, e.Anchor.Left + p.Size, e.Work.Bottom};
    p.Result = p.Rect;
  }
  // Neighbours across the row: who is next on each side over each band.
  struct TBand {
    int32_t Lo, Hi;
    TRowPlace* Owner;
  };
  // The bands split the cross direction by the nearest box met so far, coming from the far end. A
  // box at 0..20 over a band of 0..50 takes 0..20, leaves 20..50 to the old owner and is linked
  // with that owner.
  std::vector<TBand> bands{{INT_MIN, INT_MAX, nullptr}};
  for (size_t k = n; k-- > 0;) {
    TRowPlace* p = &places[order[k]];
    std::vector<TBand> next;
    for (const TBand& b : bands) {
      const int32_t lo = std::max(b.Lo, p->Rect.Top), hi = std::min(b.Hi, p->Rect.Bottom);
      if (lo >= hi) {
        next.push_back(b);
        continue;
      }
      if (b.Lo < lo) next.push_back({b.Lo, lo, b.Owner});
      next.push_back({lo, hi, p});
      if (hi < b.Hi) next.push_back({hi, b.Hi, b.Owner});
      if (b.Owner) {
        AddOnce(p->After, b.Owner);
        AddOnce(b.Owner->Before, p);
      }
    }
    bands.swap(next);
  }
  for (size_t i : order) {
    TRowPlace& p = places[i];
    int32_t minStart = 0, slide = 0;
    for (const TRowPlace* b : p.Before) {
      // Boxes in Before come earlier in order, so their MinStart is ready. Two boxes in a chain
      // with minimums of 100 and 80 give the third a MinStart of 180.
      minStart = std::max(minStart, b->MinStart + b->MinSize);
      slide = std::max(slide, b->Rect.Left + b->Size);
    }
    p.MinStart = minStart;
    p.SlideLimit = (p.Rect.Left >= 0 && p.Rect.Left < slide) ? p.Rect.Left : slide;
  }
  for (size_t i : order) {
    TRowPlace& p = places[i];
    if (p.Result.Left < 0) {
      SetStart(&p, p.MinStart);
      continue;
    }
    int32_t c = INT_MIN;
    for (const TRowPlace* b : p.Before)
      if (c < b->Result.Left + p.MinSize) c = b->Result.Right;
    // A leading neighbour reaches past the start: the box stays where it is, though not before
    // MinStart, and SetStart pulls the neighbours back.
    if (c > p.Result.Left) SetStart(&p, std::max(p.MinStart, p.Result.Left));
  }
  for (size_t i : order) {
    TRowPlace& p = places[i];
    if (p.IsPreview) {
      // A preview slides left only when its minimum would not fit, and SlideLimit does not hold
      // it.
      if (p.Result.Left + p.MinSize > length) {
        int32_t s = std::max(p.MinStart, length - p.MinSize);
        if (s < p.Result.Left) SetStart(&p, s);
      }
      continue;
    }
    p.Result.Right = std::min(p.Result.Right, NearestAfter(&p));
    if (p.Result.Right <= length) continue;
    int32_t s = length - Width(p.Result);
    // With a length of 500, a minimum of 100 and a limit of 420, the minimum would end at 520, so
    // the start goes to 400, or to MinStart if that is greater.
    if (s < p.SlideLimit)
      s = p.SlideLimit + p.MinSize > length ? std::max(p.MinStart, length - p.MinSize) : p.SlideLimit;
    // A box that may not shrink (a tool window's grid) is never covered: the
    // box after it runs past the row end instead.
    for (const TRowPlace* b : p.Before)
      if (!b->Shrinkable) s = std::max(s, b->Result.Left + b->Size);
    if (s < p.Result.Left) SetStart(&p, s);
  }
  std::vector<TRect> result(n);
  for (size_t i = 0; i < n; ++i) {
    TRowPlace& p = places[i];
    // Right is worked out afresh from the final Left. With a length of 500 an expandable box at
    // 200 reaches 500, then is cut to 350 if the next one starts there.
    p.Result.Right = p.Expandable ? std::max(p.Result.Left + p.MinSize, length) : p.Result.Left + p.Size;
    p.Result.Right = std::min(p.Result.Right, NearestAfter(&p));
    result[i] = p.Result;
  }
  return result;
}
