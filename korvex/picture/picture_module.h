// The entry of the picture module (libkorvex-picture.so beside the host's library): it renders the
// drawing offscreen with OCCT's OpenGL view and writes the PNG. Looked up by name with dlsym; the
// caller has checked the options and that there is a display to name (io/picture.cpp).
#pragma once

#include <filesystem>

#include "korvex/io/outputs.h"

#define KORVEX_PICTURE_ENTRY korvex_write_picture

using PictureEntry = void (*)(const korvex::Document& doc, const std::filesystem::path& file,
                              const korvex::PictureOptions& options);
