#pragma once
// The hint the nib size controls show: "short|long", each in the singular
// or plural form for the size.
#include <cstdint>
#include <string>

class TPenNib;

std::string NibSizeHint(int32_t size);
// The editor's current nib when it is a pen nib; nil otherwise (a file nib).
TPenNib* CurrentPenNib();
// The help topic of the nib size controls, registered on first use.
int32_t NibSizeHelpContext();
