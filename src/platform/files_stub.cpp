// Placeholder: the file services.
#include "platform/platform.h"

namespace vordix {

bool Platform::OpenBinaryFile(std::string_view) { return false; }
std::span<const std::uint8_t> Platform::ReadBytes(std::size_t) { return {}; }
bool Platform::AtEndOfFile() const { return true; }
void Platform::OpenTextForReading(std::string_view) { FatalError("File not found"); }
std::string Platform::ReadItem() { FatalError("Input past end of file"); }
float Platform::ReadNumberItem() { FatalError("Input past end of file"); }
void Platform::OpenTextForWriting(std::string_view) {}
void Platform::WriteLine(std::string_view) {}
void Platform::CloseFile() {}
bool Platform::FileExists(std::string_view) const { return false; }

}  // namespace vordix
