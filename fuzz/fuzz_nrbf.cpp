// The MS-NRBF reader: any bytes parse or fail with FormatError, within the bytes they have.
#include "eventkit/nrbf/nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    nrbf::Document doc = nrbf::Read(data, size);
    if (const nrbf::Object* root = doc.Root()) (void)root->index();
  } catch (const nrbf::FormatError&) {
  }
  return 0;
}
