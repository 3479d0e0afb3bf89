#pragma once
// What a reader had to leave out of a picture it could still read: a file cut
// short, a picture larger than the program holds. The reader notes it and
// reads on; the opening routine clears the notes before a file, takes them
// after it and tells the user, so that saving does not write the damage back
// unknowingly. Each thread keeps its own notes.
#include <string>
#include <vector>

// Adds one note (a sentence of the text tables); the same note once only.
void NoteLoadDamage(const std::string& text);
// Forgets every note.
void ClearLoadNotes();
// The notes since the last clear, in order; they are forgotten.
std::vector<std::string> TakeLoadNotes();
