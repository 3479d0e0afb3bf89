/*
 * Holds the single shared defaults object and swaps its paper graphic.
 */
#include "document/image_defaults.h"

#include <utility>

TImageDefaults ImageDefaults;

void TImageDefaults::SetPaperGraphic(std::unique_ptr<TGraphic> graphic) { PaperGraphic = std::move(graphic); }
