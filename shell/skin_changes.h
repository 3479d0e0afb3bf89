#pragma once
// What a change of the skins means for the whole program, with or without
// the Customize dialog (made when design mode first starts): a new skin size
// lays the docks out again, a new global skin sets the scheme's tint and
// repaints. The dialog's own fields follow through it.
void WatchSkinChanges();
