#pragma once
// File skins loaded ahead of their first use, on a few threads of their own,
// while the GUI thread goes on (the first paint otherwise loads and scales
// some 70 of them one after another). A file skin's Load touches only the
// skin itself and reads the interface size, the scheme and the folders; every
// change of those, and every change of a skin, finishes the work first.
#include <cstdint>

class TSkin;

// Starts loading every registered file skin that is not loaded yet, on up
// to Threads threads; once only, until ReleaseSkinsAhead.
void StartLoadingSkinsAhead(int32_t threads);
// For Ensure (GUI thread): true when Skin was loaded ahead, after waiting for
// a load under way; false when it was not taken up (it is then left to the
// caller) or its load failed (undone, so that the caller's load fails as it
// would have).
bool TakeSkinLoadedAhead(TSkin* skin);
// Waits for the loads under way, leaves the others to their first use and
// ends the threads. Cheap when nothing is under way. The skins' own changes
// call it first, and so must a file skin's destructor.
void FinishLoadingSkinsAhead();
// Finishes and frees what the start made (the finalisation of the skins).
void ReleaseSkinsAhead();
