#pragma once
#include <gio/gio.h>

namespace platform::gtk {

// A stream that ends after `length` bytes of `base` (which it takes over), so a byte range stops where it
// should: WebKit reads a response stream to its end, whatever length the response announces.
GInputStream* bounded_stream_new(GInputStream* base, guint64 length);

}  // namespace platform::gtk
