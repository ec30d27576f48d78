#pragma once
// Reading a game data file safely: a name that turns out to be a folder, a device
// or a file far larger than any the game ships is refused before anything is read.
#include <string>

namespace pugi {
class xml_document;
}

// What is wrong with the data file `name` (resolved through the file service) as a
// file: "not found", "is a folder, not a file", "is N bytes, more than ...". Empty
// when it is a regular file of a sensible size.
std::string dataFileProblem(const std::string& name);

// Parses the XML data file `name`. False with `why` (the file problem, or the parser's
// description and offset) when it cannot be read; `doc` is then empty.
bool loadDataXml(pugi::xml_document& doc, const std::string& name, std::string& why);
