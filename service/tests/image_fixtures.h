#pragma once
// Photos for the tests of deposits: real PNG and JPEG files of a given size, drawn as a
// gradient so that the encoders cannot shrink them to nothing.
#include <string>

namespace pelmar::testing {

std::string png_image(int width, int height);
std::string jpeg_image(int width, int height);

}  // namespace pelmar::testing
