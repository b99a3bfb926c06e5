#pragma once
// The browser build ships FILE.br (brotli) and FILE.gz (gzip) beside each file they make smaller. A
// client gets the copy it accepts, read from its Accept-Encoding: brotli before gzip at the same weight,
// else the file as it is. The header comes from strangers, so it is read defensively: a header longer
// than kMaxAcceptEncodingBytes, an entry that cannot be read (a weight that is no number from 0 to 1,
// a stray character) or a coding we have no copy for counts for nothing, so the worst a bad header can
// do is get the file as it is.
//
// The rules (RFC 9110, 12.5.3): codings are named without regard to case; "q=0" refuses one; "*" stands
// for every coding the header does not name itself; "x-gzip" is gzip. A coding named twice counts at its
// lowest weight: a client that once says it cannot take one is believed. The file as it is is always
// acceptable here (the copies are only smaller forms of it), so "identity" weighs nothing.
#include <string>
#include <string_view>
#include <vector>

namespace bop42server {

enum class ContentCoding { Brotli, Gzip };

// Past this many bytes (every Accept-Encoding line of the request, joined), the header is ignored.
constexpr std::size_t kMaxAcceptEncodingBytes = 1024;

// The codings the client accepts, the most wanted first; empty: the file as it is.
std::vector<ContentCoding> acceptedCodings(std::string_view acceptEncoding);

// "br", "gzip": the coding's name in Content-Encoding.
const char* codingName(ContentCoding coding);
// ".br", ".gz": the suffix of the coding's copy beside the file.
const char* copySuffix(ContentCoding coding);

}  // namespace bop42server
