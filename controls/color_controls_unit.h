#pragma once
// Start-up and shut-down of the colour and small controls: the list of
// colour memories and of hint gadgets, the tin controller and default
// colours, and (at shut-down)
// the shared design panels and the logo picture.
void InitializeColorControls();
void FinalizeColorControls();
