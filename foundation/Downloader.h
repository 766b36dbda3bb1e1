#pragma once
// Fetching a page with one plain HTTP/1.0 GET: no proxy, redirect, chunked
// encoding or keep-alive; the server sends the whole body and closes.

#include "foundation/Mstring.h"
#include "foundation/Socket.h"

namespace mn {

// The second word of an HTTP status line as a number, or -1.
int HttpStatusCode(const mstring& statusLine);

// GETs "http://host[:port]/path" (the scheme may be left out; port 80 when
// none is given) and puts the body, byte for byte, into `out`. Every failure
// throws mn::mexception with a text for the user and leaves `out` empty; a
// failure past the reading of the address ends its text with " (" + url +
// ")", so that the user sees which page failed.
void HttpGet(const mstring& url, mstring& out, const NetLimits& limits = NetLimits());

}  // namespace mn
