/*
 * Runs a private Xvfb server for the test process and gives tests an XCB client that plays the
 * embedding host. StartServer builds the server once through a function-local static: it forks
 * Xvfb with -displayfd, reads the display number from a pipe, and sets DISPLAY and XAUTHORITY.
 * Every Client made later reaches that server through xcb_connect(nullptr). Client methods wrap
 * single X requests, free each reply with std::free through owned, and throw runtime_error through
 * fail on a missing reply or an error. makeParent, Destroy, fake and Send end with Sync, a round
 * trip, so the server has handled the request and queued its events before they return.
 */
#include "tovrak/pkg/ui/native/nativetest/nativetest.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tovrak::native::nativetest {

namespace {

// Every failure in this file ends here, so tests see one exception type with a common prefix.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("nativetest: " + what); }

// The program's path in PATH.
std::string findProgram(const std::string& name) {
  const char* env = std::getenv("PATH");
  // Without PATH only /usr/bin and /bin are searched.
  std::string path = env ? env : "/usr/bin:/bin";
  // The test is start <= size so that a trailing empty entry is still visited; an empty entry
  // yields "/name". For PATH "/a:/b" the candidates are /a/Xvfb and then /b/Xvfb; after the last
  // entry start becomes size + 1 and the loop ends.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    // The first entry where this process may execute the file wins.
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  // fail never returns, so the function needs no return after the loop.
  fail(name + " not found in PATH (Debian package xvfb)");
}

// Ties a malloc'ed XCB reply to std::free so that an early fail(...) still releases it; a null
// reply stays null and tests false.
template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* p) {
  return std::unique_ptr<T, decltype(&std::free)>(p, &std::free);
}

// The Xvfb child; stopped when the process exits.
class server {
 public:
  server() {
    int fds[2];
    // O_CLOEXEC keeps both ends out of the exec'd program; in the child, dup2 onto fd 3 makes a
    // copy without the flag, so only fd 3 survives execv.
    if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
    std::string sizes[] = {std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                           std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x16"};
    // -displayfd picks a free display number and writes it to fd 3.
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset",
                                     "-screen", "0", sizes[0], "-screen", "1", sizes[1]};
    // argv points into the strings of args, so args must outlive execv; fork gives the child its
    // own copy of both.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Looked up before fork so that the child runs only async-signal-safe calls and a missing
    // program throws in the parent.
    std::string path = findProgram("Xvfb");
    // Saved so that the child can tell whether the parent died before PR_SET_PDEATHSIG took
    // effect.
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls until exec. The server dies with the
      // test process, even when that one crashes.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // If the parent has already exited, the child was reparented and the death signal would
      // never come, so it quits.
      if (getppid() != parent) _exit(1);
      // fd 3 is where -displayfd writes the number.
      dup2(fds[1], 3);
      // Server output goes to /dev/null so that it does not mix into the test output.
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(path.c_str(), argv.data());
      // Reached only when execv fails; 127 follows the shell's convention for a command that could
      // not run.
      _exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      fail(std::string("cannot start Xvfb: ") + std::strerror(errno));
    }
    std::string number;
    char c;
    ssize_t n;
    // Reads one byte at a time up to the newline and retries on EINTR; EOF or another error also
    // ends the loop. For "99\n" the result is "99". Because the parent closed its write end, an
    // Xvfb that exits without writing gives EOF instead of a hang.
    while ((n = ::read(fds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR)) {
      if (n == 1 && c == '\n') break;
      if (n == 1) number.push_back(c);
    }
    ::close(fds[0]);
    // Empty means the server exited or wrote nothing; stop reaps the child before the throw.
    if (number.empty()) {
      stop();
      fail("Xvfb did not report a display");
    }
    display_ = ":" + number;
    // Overwritten so that every later xcb_connect(nullptr) in the process reaches this server,
    // including the code under test.
    setenv("DISPLAY", display_.c_str(), 1);
    // The server accepts local clients without authority; an authority file
    // of the machine's user must not get in the way.
    setenv("XAUTHORITY", "/dev/null", 1);
  }
  // For the static in StartServer this runs at process exit.
  ~server() { stop(); }

  const std::string& display() const { return display_; }

 private:
  void stop() {
    // Makes stop idempotent and skips a pid that fork never produced.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status;
    // Waits for the exit so that no zombie is left, and retries when a signal interrupts waitpid.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
  }

  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace

const std::string& StartServer() {
  // A function-local static is constructed once, even with several threads. If the constructor
  // throws, the static stays unconstructed and the next call tries again.
  static server s;
  return s.display();
}

int OpenFds() {
  // Counts the entries of /proc/self/fd, which exists on Linux.
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) fail("cannot list /proc/self/fd");
  int n = 0;
  while (readdir(dir)) n++;
  closedir(dir);
  // With only stdin, stdout and stderr open, the listing has 6 entries and the result is 3.
  return n - 3;  // ".", ".." and the directory's own descriptor
}

Client::Client() {
  StartServer();
  // A null display name uses the DISPLAY that StartServer has just set.
  conn_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(conn_)) {
    // A connection in an error state must still be released with xcb_disconnect.
    xcb_disconnect(conn_);
    fail("cannot connect to the test server");
  }
}

Client::~Client() { xcb_disconnect(conn_); }

const xcb_screen_t* Client::Screen(int n) const {
  // Walks the setup's list of roots; n = 1 takes one step from screen 0, and a negative n yields
  // screen 0.
  auto it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  for (int i = 0; i < n && it.rem; i++) xcb_screen_next(&it);
  // rem is 0 past the last screen, so with the two screens started here any n of 2 or more fails.
  if (!it.rem) fail("no screen " + std::to_string(n));
  return it.data;
}

xcb_window_t Client::makeParent(int screen, uint8_t depth, xcb_visualid_t visual, uint16_t width, uint16_t height) {
  const xcb_screen_t* s = Screen(screen);
  xcb_window_t id = xcb_generate_id(conn_);
  // A window of another depth than the root needs its own colormap and a
  // border pixel.
  xcb_colormap_t cmap = xcb_generate_id(conn_);
  // The colormap is made on the requested visual so that it matches the window, whatever the
  // depth.
  xcb_create_colormap(conn_, XCB_COLORMAP_ALLOC_NONE, cmap, s->root, visual);
  // The values follow the order of the mask bits: back pixel 0, border pixel 0, then the colormap.
  uint32_t values[] = {0, 0, cmap};
  // Checked, so a mismatch of depth and visual surfaces here as an exception instead of as a later
  // asynchronous error.
  xcb_generic_error_t* e = xcb_request_check(
      conn_, xcb_create_window_checked(conn_, depth, id, s->root, 0, 0, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                       visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values));
  if (e) {
    std::free(e);
    fail("cannot create a parent window");
  }
  xcb_map_window(conn_, id);
  // Waits until the map is handled, so the window is viewable when the caller goes on.
  Sync();
  return id;
}

xcb_window_t Client::Parent(int depth, uint16_t width, uint16_t height) {
  // Depth 16 is looked for only on screen 1; every other depth is looked for on screen 0.
  int screen = depth == 16 ? 1 : 0;
  // Takes the first TrueColor visual of the wanted depth; Parent(32, ...) finds the depth-32
  // visual on screen 0.
  for (auto d = xcb_screen_allowed_depths_iterator(Screen(screen)); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != depth) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
        return makeParent(screen, static_cast<uint8_t>(depth), v.data->visual_id, width, height);
      }
    }
  }
  fail("no TrueColor visual of depth " + std::to_string(depth));
}

// Unlike Parent, fixed to screen 0 and depth 24; visualClass is an XCB_VISUAL_CLASS_* value.
xcb_window_t Client::ParentOfClass(uint8_t visualClass, uint16_t width, uint16_t height) {
  for (auto d = xcb_screen_allowed_depths_iterator(Screen(0)); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != 24) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->_class == visualClass) return makeParent(0, 24, v.data->visual_id, width, height);
    }
  }
  fail("no visual of class " + std::to_string(visualClass));
}

void Client::Destroy(xcb_window_t window) {
  xcb_destroy_window(conn_, window);
  Sync();
}

xcb_window_t Client::Child(xcb_window_t window) {
  auto r = owned(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr));
  if (!r) fail("QueryTree failed");
  // QueryTree lists children in stacking order from the bottom, so index 0 is the lowest child.
  return xcb_query_tree_children_length(r.get()) > 0 ? xcb_query_tree_children(r.get())[0] : 0;
}

Client::Property Client::GetProperty(xcb_window_t window, xcb_atom_t property) {
  auto r = owned(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
  if (!r) fail("GetProperty failed");
  auto* v = static_cast<const uint8_t*>(xcb_get_property_value(r.get()));
  // The length is already in bytes for any format: 3 items of format 32 give 12.
  int bytes = xcb_get_property_value_length(r.get());
  return Property{r->type, r->format, std::vector<uint8_t>(v, v + bytes)};
}

xcb_atom_t Client::Atom(const std::string& name) {
  auto r = owned(xcb_intern_atom_reply(
      conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
  if (!r) fail("InternAtom failed");
  return r->atom;
}

xcb_get_window_attributes_reply_t Client::Attributes(xcb_window_t window) {
  auto r = owned(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
  if (!r) fail("GetWindowAttributes failed");
  // Copied out of the reply before owned frees it.
  return *r;
}

xcb_get_geometry_reply_t Client::Geometry(xcb_window_t window) {
  auto r = owned(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr));
  if (!r) fail("GetGeometry failed");
  return *r;
}

std::vector<uint8_t> Client::GetImage(xcb_window_t window, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  auto r = owned(xcb_get_image_reply(
      conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, width, height, UINT32_MAX), nullptr));
  if (!r) fail("GetImage failed");
  auto* p = xcb_get_image_data(r.get());
  return std::vector<uint8_t>(p, p + xcb_get_image_data_length(r.get()));
}

void Client::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
  xcb_generic_error_t* e = xcb_request_check(
      conn_, xcb_test_fake_input_checked(conn_, type, detail, XCB_CURRENT_TIME, Screen(0)->root, x, y, 0));
  if (e) {
    std::free(e);
    fail("XTest FakeInput failed");
  }
  Sync();
}

void Client::MoveTo(int16_t rootX, int16_t rootY) { fake(XCB_MOTION_NOTIFY, 0, rootX, rootY); }

void Client::Button(uint8_t button, bool press) {
  fake(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, 0, 0);
}

void Client::Key(xcb_keycode_t keycode, bool press) { fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, 0, 0); }

xcb_keycode_t Client::Keycode(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  // Fetches the whole range in one request; for keycodes 8 to 255, count is 248.
  int count = setup->max_keycode - setup->min_keycode + 1;
  auto r = owned(xcb_get_keyboard_mapping_reply(
      conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
  if (!r) fail("GetKeyboardMapping failed");
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
  for (int k = 0; k < count; k++) {
    // Row k starts at k * keysyms_per_keycode, and only column 0 of each row is compared, so a
    // keysym found only in a shifted column yields 0.
    if (syms[k * r->keysyms_per_keycode] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + k);
  }
  return 0;
}

xcb_generic_event_t Client::NextEvent() {
  // xcb_poll_for_event only returns events that are already read and never waits on the server.
  // Errors have response type 0; they are freed and skipped.
  while (auto ev = owned(xcb_poll_for_event(conn_))) {
    if (ev->response_type != 0) return *ev;
  }
  // A zeroed record with response type 0 marks "no event".
  return xcb_generic_event_t{};
}

// GetInputFocus has a reply, so its arrival means every earlier request was handled; the reply
// itself is discarded.
void Client::Sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

}  // namespace tovrak::native::nativetest
