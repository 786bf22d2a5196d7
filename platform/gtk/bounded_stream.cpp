/*
 * Defines a GObject input stream that forwards reads to its base and reports the end once a set
 * number of bytes has been read. The count lives in the instance: bounded_stream_new sets it after
 * construction and bounded_read lowers it.
 */
#include "platform/gtk/bounded_stream.hpp"

#include <algorithm>

namespace {

struct BoundedStream {
  GFilterInputStream parent;
  guint64 remaining;
};

struct BoundedStreamClass {
  GFilterInputStreamClass parent_class;
};

G_DEFINE_TYPE(BoundedStream, bounded_stream, G_TYPE_FILTER_INPUT_STREAM)

gssize bounded_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                    GError** error) {
  auto* self = reinterpret_cast<BoundedStream*>(stream);
  if (self->remaining == 0) return 0;
  // With 10 bytes remaining and a count of 4096, the base is asked for 10.
  count = static_cast<gsize>(std::min<guint64>(count, self->remaining));
  GInputStream* base = g_filter_input_stream_get_base_stream(G_FILTER_INPUT_STREAM(stream));
  gssize n = g_input_stream_read(base, buffer, count, cancellable, error);
  // End of stream (0) and errors (-1) leave the count alone.
  if (n > 0) self->remaining -= static_cast<guint64>(n);
  return n;
}

void bounded_stream_class_init(BoundedStreamClass* klass) {
  G_INPUT_STREAM_CLASS(klass)->read_fn = bounded_read;
}

void bounded_stream_init(BoundedStream* self) { self->remaining = 0; }

}  // namespace

namespace platform::gtk {

GInputStream* bounded_stream_new(GInputStream* base, guint64 length) {
  auto* stream = static_cast<BoundedStream*>(
      g_object_new(bounded_stream_get_type(), "base-stream", base, "close-base-stream", TRUE, nullptr));
  stream->remaining = length;
  // The filter holds its own reference to the base, so dropping the caller's completes the
  // takeover.
  g_object_unref(base);
  return G_INPUT_STREAM(stream);
}

}  // namespace platform::gtk
