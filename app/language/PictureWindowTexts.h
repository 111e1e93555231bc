// The picture window's own texts in the interface languages: what it shows while a picture is
// decoded, why a picture cannot be shown, and how a picture decoder that did not end by itself
// ended. Translate finds them after the translation table.
#pragma once

#include "app/language/TranslationTable.h"

// The entries in a fixed order, in the shape of the translation table's; %1 and %2 stand where
// the window puts numbers, the decoder's path and the system's error text, in every language.
std::span<const TranslationEntry> pictureWindowTexts();
