// Placeholder until the picture decoder lands.
#include "picture/load_picture.h"

namespace vordix {

void LoadPicture(Platform&, std::string_view, float) {}

}  // namespace vordix
