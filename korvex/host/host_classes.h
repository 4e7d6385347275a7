// The host's object model in this process: registers every "Korvex.*" class of cad/class_names.h
// in the class table (platform/com) so that com::CreateObject makes the host's own objects, all
// bound to one drawing. Calling it again binds the classes to another drawing; objects made
// before keep the drawing they were made for.
#pragma once

#include <memory>

namespace korvex {

class Document;

void InstallHostClasses(std::shared_ptr<Document> doc);

// The drawing the classes are bound to now (null before InstallHostClasses).
std::shared_ptr<Document> BoundDocument();

}  // namespace korvex
