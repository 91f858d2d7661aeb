// A text file of any bytes read as items and numbers: every read gives an
// item or ends with "Input past end of file", and number texts read back as
// the same number text.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "scratch_folder.h"

namespace {

using vordix::fuzz::ScratchFolder;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(ScratchFolder() / "items.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vordix::Platform p(std::make_unique<vordix::HeadlessBackend>());
  p.directory = ScratchFolder();
  std::vector<std::string> texts;
  for (int pass = 0; pass < 2; ++pass) {
    p.OpenTextForReading("items.dat");
    try {
      for (std::size_t i = 0; i <= size; ++i) {
        if (pass == 0) {
          Check(p.ReadItem().size() <= size);
        } else {
          texts.push_back(vordix::NumberText(p.ReadNumberItem()));
        }
      }
      std::abort();  // every item uses at least one byte, so the file must run out
    } catch (const vordix::ProgramEnd& end) { Check(end.status == 1 && end.message == "Input past end of file"); }
  }
  // The numbers written as number texts read back as the same texts.
  p.OpenTextForWriting("numbers.dat");
  for (const std::string& text : texts) p.WriteLine(text);
  p.CloseFile();
  p.OpenTextForReading("numbers.dat");
  for (const std::string& text : texts) Check(vordix::NumberText(p.ReadNumberItem()) == text);
  p.CloseFile();
  return 0;
}
