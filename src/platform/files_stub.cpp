// Placeholder: the text file services.
#include "platform/platform.h"

namespace vordix {

void Platform::OpenTextForReading(std::string_view) { FatalError("File not found"); }
// Neither read has a return statement after FatalError, so both rely on it not coming back; no
// empty item reaches a caller.
std::string Platform::ReadItem() { FatalError("Input past end of file"); }
float Platform::ReadNumberItem() { FatalError("Input past end of file"); }
void Platform::OpenTextForWriting(std::string_view) {}
void Platform::WriteLine(std::string_view) {}
void Platform::CloseFile() {}

}  // namespace vordix
