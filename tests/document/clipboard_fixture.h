#pragma once
// A document test with the forms and the clipboard, system and document
// formats alike, set up for each case.
#include "document/document_clipboard.h"
#include "document_fixture.h"
#include "foundation/clipboard.h"
#include "platform/forms.h"

namespace document_test {

class ClipboardDocumentTest : public DocumentTest {
 public:
  void SetUp() override {
    DocumentTest::SetUp();
    InitializeForms();
    InitializeClipboard();
    InitializeDocumentClipboard();
  }
  void TearDown() override {
    FinalizeClipboard();
    DocumentTest::TearDown();
  }
};

}  // namespace document_test
