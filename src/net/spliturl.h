#pragma once

#include <string>

// The 1-based position of the n-th occurrence of c in text, counted from the start for
// n > 0 and from the end for n < 0; n = 0 counts as 1. 0 when there are fewer.
int CharPos(char c, const std::string& text, int n);

// Splits scheme://user:password@host:port/path into its parts; parts that are not there
// come back empty. "mailto:" is known without "//".
void SplitURL(const std::string& text, std::string& scheme, std::string& user, std::string& path, std::string& port,
              std::string& host, std::string& password);
