/*
 * Runs a private X server for tests, optionally with a window manager, and finds, photographs and
 * drives the windows on it. The public functions take a display name and open a connection of
 * their own, so what carries over between calls is the WindowOnScreen that FindWindow fills in.
 * That record is a snapshot: after a move or resize, look the window up again before capturing or
 * clicking. Most results say only that a request was sent, not that the application has acted on
 * it.
 */
#include "tests/display/x11_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace display_test {
namespace {

// An X connection for one request, closed at the end.
struct Connection {
  // The display is null when the server can't be reached, so callers check it before use. Don't
  // copy a Connection: both copies would close the same display.
  explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
  Display* display;
};

// Replaces Xlib's default handler, which ends the process on a protocol error. Failed requests
// then show up only in their return values.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Searches depth first, the window itself before its children, and returns the first viewable one
// whose title matches exactly. A match that isn't viewable is passed over, but its children are
// still searched. Returns 0 when nothing fits or the window has vanished.
unsigned long FindByName(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes attributes;
    if (match && XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable)
      return window;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
  unsigned long found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i)
    found = FindByName(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

// Counts the zero bits below the mask: 0xff0000 gives 16, 0x0000ff gives 0. The test for zero
// keeps an empty mask from looping forever.
int ChannelShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Maps a small window and waits until the window manager has put it in a
// frame of its own (its parent is no longer the root window). A window
// manager still starting drops the request, so it is asked again.
bool ManagesAProbeWindow(const std::string& name, double seconds) {
  Connection x(name);
  if (x.display == nullptr) return false;
  const Window root = DefaultRootWindow(x.display);
  const Window probe = XCreateSimpleWindow(x.display, root, 0, 0, 16, 16, 0, 0, 0);
  XMapWindow(x.display, probe);
  XFlush(x.display);
  const bool framed = WaitUntil(
      [&] {
        Window found_root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x.display, probe, &found_root, &parent, &children, &count) == 0)
          return false;
        if (children != nullptr) XFree(children);
        if (parent != root) return true;
        XMapWindow(x.display, probe);
        XFlush(x.display);
        return false;
      },
      seconds);
  XDestroyWindow(x.display, probe);
  XSync(x.display, False);
  return framed;
}

}  // namespace

// An empty name_ is the sign of failure: it is set only after Xvfb reports a number, and cleared
// again if the window manager never frames the probe.
XvfbServer::XvfbServer(int width, int height, bool window_manager) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // -displayfd: Xvfb picks a free display number and writes it to the fd.
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                               "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                               "-nolisten", "tcp", "-noreset"},
      std::vector<std::string>{}, "", "");
  // With our copy of the write end closed, the read below sees end of file if Xvfb exits without
  // writing, instead of waiting for the timeout.
  close(fds[1]);
  std::string number;
  // The 10 second limit applies to each byte, not to the whole number. Reading "99" and a newline
  // makes the name ":99".
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  if (!window_manager) return;
  window_manager_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                     std::vector<std::string>{"DISPLAY=" + name_}, "", "");
  // Owning the window manager selection comes early in its start-up; a
  // window mapped before it handles requests is never managed. So it counts
  // as running once it has framed a window of ours.
  const bool managing =
      WaitUntil(
          [&] {
            // A fresh connection for each try, so a failed one doesn't spoil the next.
            Connection x(name_);
            return x.display != nullptr &&
                   XGetSelectionOwner(x.display, XInternAtom(x.display, "WM_S0", False)) != None;
          },
          60) &&
      ManagesAProbeWindow(name_, 60);
  if (!managing) name_.clear();
}

XvfbServer::~XvfbServer() = default;  // the child is killed with its process

WindowOnScreen FindWindow(const std::string& display_name, const std::string& title) {
  Connection c(display_name);
  WindowOnScreen found;
  if (c.display == nullptr) return found;
  // The handler is process-wide and stays installed after this returns.
  XSetErrorHandler(IgnoreErrors);  // windows may vanish while we look
  const Window root = DefaultRootWindow(c.display);
  found.id = FindByName(c.display, root, title);
  if (found.id == 0) return found;
  XWindowAttributes attributes;
  Window child;
  XGetWindowAttributes(c.display, found.id, &attributes);
  // A framed window's own attributes give its position relative to the frame, so its corner (0, 0)
  // is translated to root coordinates instead.
  XTranslateCoordinates(c.display, found.id, root, 0, 0, &found.x, &found.y, &child);
  found.width = attributes.width;
  found.height = attributes.height;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for up to four 32-bit items. Without a window manager that sets the property, the frame
  // fields keep their defaults.
  if (XGetWindowProperty(c.display, found.id, XInternAtom(c.display, "_NET_FRAME_EXTENTS", False),
                         0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && count == 4) {
    // Xlib hands over format 32 data as an array of long, even where long is 64 bits wide. The
    // order is left, right, top, bottom.
    const auto* extents = reinterpret_cast<const long*>(data);
    found.frame_left = static_cast<int>(extents[0]);
    found.frame_right = static_cast<int>(extents[1]);
    found.frame_top = static_cast<int>(extents[2]);
    found.frame_bottom = static_cast<int>(extents[3]);
  }
  if (data != nullptr) XFree(data);
  return found;
}

// Reads from the root window, so anything covering the window is captured too, while its frame is
// left out. An empty image means failure, for instance when the rectangle reaches off the screen.
render::Image CaptureWindow(const std::string& display_name, const WindowOnScreen& window) {
  Connection c(display_name);
  render::Image image;
  if (c.display == nullptr || window.width <= 0) return image;
  XImage* x = XGetImage(c.display, DefaultRootWindow(c.display), window.x, window.y,
                        static_cast<unsigned>(window.width), static_cast<unsigned>(window.height),
                        AllPlanes, ZPixmap);
  if (x == nullptr) return image;
  image.width = window.width;
  image.height = window.height;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  const int rs = ChannelShift(x->red_mask), gs = ChannelShift(x->green_mask),
            bs = ChannelShift(x->blue_mask);
  for (int y = 0; y < image.height; ++y)
    for (int px = 0; px < image.width; ++px) {
      const unsigned long pixel = XGetPixel(x, px, y);
      uint8_t* out = &image.rgb[(static_cast<size_t>(y) * image.width + px) * 3];
      // Masking and shifting isolates one channel: with mask 0xff0000, pixel 0x336699 gives 0x33.
      // Values aren't scaled, so this relies on 8-bit channels, as the 24-bit screen provides.
      out[0] = static_cast<uint8_t>((pixel & x->red_mask) >> rs);
      out[1] = static_cast<uint8_t>((pixel & x->green_mask) >> gs);
      out[2] = static_cast<uint8_t>((pixel & x->blue_mask) >> bs);
    }
  XDestroyImage(x);
  return image;
}

// Presses the keys in order and releases them in reverse, as for a chord. The events go straight
// to the window, whatever has the focus. An unknown key makes the result false, but the rest are
// still sent.
bool SendKeys(const std::string& display_name, const WindowOnScreen& window,
              const std::vector<std::string>& keys) {
  Connection c(display_name);
  if (c.display == nullptr) return false;
  XKeyEvent event{};
  event.display = c.display;
  event.window = window.id;
  event.root = DefaultRootWindow(c.display);
  event.same_screen = True;
  event.time = CurrentTime;
  const auto send = [&](const std::string& key, int type) {
    event.type = type;
    event.keycode = XKeysymToKeycode(c.display, XStringToKeysym(key.c_str()));
    XSendEvent(c.display, window.id, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
    return event.keycode != 0;
  };
  bool known = true;
  // Sent events don't change the server's keyboard state, so modifiers are tracked here. For
  // "Control_L", "a", the first press carries no modifier and the second carries ControlMask.
  unsigned state = 0;
  for (const std::string& key : keys) {
    event.state = state;
    // The send comes first in the expression so that an earlier unknown key doesn't short-circuit
    // it.
    known = send(key, KeyPress) && known;
    if (key.rfind("Alt", 0) == 0) state |= Mod1Mask;
    if (key.rfind("Shift", 0) == 0) state |= ShiftMask;
    if (key.rfind("Control", 0) == 0) state |= ControlMask;
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    event.state = state;
    send(*key, KeyRelease);
  }
  XFlush(c.display);
  return known;
}

// Goes through the server's real input path, unlike SendKeys, so the click lands on whatever is
// topmost at the window's centre.
bool PressMouse(const std::string& display_name, const WindowOnScreen& window, MouseButton button,
                int times, bool shift) {
  Connection c(display_name);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (c.display == nullptr ||
      !XTestQueryExtension(c.display, &event_base, &error_base, &major, &minor))
    return false;
  XTestFakeMotionEvent(c.display, DefaultScreen(c.display), window.x + window.width / 2,
                       window.y + window.height / 2, CurrentTime);
  const unsigned shift_key = XKeysymToKeycode(c.display, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(c.display, shift_key, True, CurrentTime);
  for (int i = 0; i < times; ++i) {
    // CurrentTime is 0, which here means no delay, so two rounds arrive fast enough to count as a
    // double click.
    XTestFakeButtonEvent(c.display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(c.display, static_cast<unsigned>(button), False, CurrentTime);
  }
  if (shift) XTestFakeKeyEvent(c.display, shift_key, False, CurrentTime);
  // Made by the server before this returns: events sent afterwards, on
  // another connection, reach the window after these.
  XSync(c.display, False);
  return true;
}

bool ResizeWindow(const std::string& display_name, const WindowOnScreen& window, int width,
                  int height) {
  Connection c(display_name);
  if (c.display == nullptr) return false;
  // At the screen's corner, so all of it stays on screen to be captured.
  XMoveResizeWindow(c.display, window.id, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // Only sends the request. A window manager may adjust it or apply it later, so wait for the new
  // size with FindWindow.
  XFlush(c.display);
  return true;
}

// Asks the application to close itself, as a window manager's close button does. It may refuse or
// take its time, so true doesn't mean the window is gone.
bool CloseWindow(const std::string& display_name, const WindowOnScreen& window) {
  Connection c(display_name);
  if (c.display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(c.display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(c.display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, the server delivers the message to the client that created the
  // window.
  XSendEvent(c.display, window.id, False, NoEventMask, &event);
  XFlush(c.display);
  return true;
}

}  // namespace display_test
