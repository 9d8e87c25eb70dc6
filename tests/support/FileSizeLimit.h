#pragma once
// A write the disk refuses part way, for root as well: the work runs in a child process whose files
// may grow to `limit` bytes only (SIGXFSZ ignored, so the write itself reports the failure).
#include <functional>
#include <string>

// What work returned in the child; "<child failed>" when it did not end normally.
std::string RunWithFileSizeLimit(long limit, const std::function<std::string()>& work);
