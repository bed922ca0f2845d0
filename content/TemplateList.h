#pragma once
// The one list of the client's template families. A new family is a file of
// content/ with its Register...Templates() and one line in TemplateList.cpp;
// every family registers only what is absent, so a test's own template of a
// path stays.
namespace QELT::Content {

void RegisterAllTemplates();

}  // namespace QELT::Content
