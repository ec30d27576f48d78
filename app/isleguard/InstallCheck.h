#pragma once
// The files the game cannot run without, looked at once at start: the language
// index and tables, the creep and tower catalogues with the tower definitions, the
// islands' location files, the fonts and every picture of the data. A damaged one
// stops the game before its first screen with one sentence for the player; the
// desktop prints it and exits with status 2, the web page shows it.
#include <string>

namespace isleguard {

// Empty when the data under the file service's root is sound; else the sentence,
// naming the file and asking for a reinstall, in Russian on a Russian device and in
// English otherwise.
std::string installProblem();

// The same without the sentence around it: which file and what is wrong.
std::string installFileProblem();

}  // namespace isleguard
