#pragma once
// The work of the animation commands on a given target selection, apart
// from the command that decides the target: the blend pairs, the widened
// reverse, and Generate and Transform with their dialogs.
#include "document/selections.h"
#include "shell/commands.h"

class TImages;

// The pairs "Animation|Blend" inserts for Target: whole images phase by
// phase (one frame per phase) or frame by frame, the selected phases of one
// image, or the selected frames of one phase; a looping image also blends
// its last item into its first.
TBlendList BuildBlendList(const TImages& images, const TImagesSelection& target);
// One selected frame of one phase stands for its whole sequence: all phases
// of an image with one frame per phase, else all frames of its phase.
TImagesSelection WidenReverseTarget(const TImages& images, TImagesSelection target);

// Ask with the Generate or Transform dialog and run it on Target; nothing on
// Cancel or for a target without frames.
void GenerateFrames(const TImagesSelection& target);
void TransformFrames(const TImagesSelection& target);
