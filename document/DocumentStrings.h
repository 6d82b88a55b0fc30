#pragma once

// The English texts of the editor's strings that the document shows (file result
// messages and the names of the function-code summary). Other languages come from
// the language resource libraries; LoadString falls back to these.
void RegisterDocumentStrings();
