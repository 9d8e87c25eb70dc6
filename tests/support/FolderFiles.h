#pragma once
// Every regular file of a folder with its bytes, to show that a run left them as they were.
#include <map>
#include <string>
#include <vector>

using FolderFiles = std::map<std::string, std::string>;  // name -> bytes

FolderFiles FilesIn(const std::string& dir);
// The names whose bytes differ, or that are on one side only.
std::vector<std::string> ChangedFiles(const FolderFiles& before, const FolderFiles& after);

// A table file the reader refuses after its first lines (which it keeps, as the format always has).
std::string RefusedTable(const std::string& table);
