#pragma once
// The start and stop of the editor controls' units that the colour controls'
// unit does not cover: brush buttons, nib-size buttons, the picture folders
// of the texture, nib picture and motif controls, and the stamp browsers and
// boxes.

// In this order; the stamp boxes last, as they watch the stamps folder.
void InitializeEditorControls();
// The reverse order.
void FinalizeEditorControls();
