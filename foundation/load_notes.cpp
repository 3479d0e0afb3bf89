#include "foundation/load_notes.h"

#include <algorithm>

namespace {
// Per thread: the notes of a thumbnail read on a worker stay out of an open.
thread_local std::vector<std::string> Notes;
}  // namespace

void NoteLoadDamage(const std::string& text) {
  if (std::find(Notes.begin(), Notes.end(), text) == Notes.end()) Notes.push_back(text);
}

void ClearLoadNotes() { Notes.clear(); }

std::vector<std::string> TakeLoadNotes() {
  std::vector<std::string> notes;
  notes.swap(Notes);
  return notes;
}
