// Content scaling: the host's factor becomes the one window size the editor
// accepts, and the finished 195 x 89 panel is stretched to the window.
#include <cmath>

#include "tovrak-plugins/plugins/modulation/flanger/editor.h"

namespace tovrak_plugins::flanger {

namespace plugin = tovrak::plugin;

plugin::EditorSize flangerScaledSize(float factor) {
  const double f = factor;
  return {static_cast<int32_t>(std::round(flangerWidth * f)), static_cast<int32_t>(std::round(flangerHeight * f))};
}

base::Error flangerEditor::SetScaleFactor(float factor) {
  if (!(factor >= 0.5f && factor <= 8.0f)) return base::Error::New("invalid Flanger editor scale");
  const plugin::EditorSize old = target;
  target = flangerScaledSize(factor);
  // Without a window only target changes: the next Attach asks for it. With
  // one, the host answers a granted request with onSize, which reaches
  // Resize while target already holds the new size.
  if (window && target != size) {
    if (base::Error err = context.RequestResize(target)) {
      target = old;
      return err;
    }
  }
  return {};
}

void scaleFlangerPanel(render::Context& panel, render::Context& surface) {
  surface.SetImageFilter(0);  // nearest neighbour
  // Cannot fail: the image is there.
  (void)surface.GetCanvas2D().TransformImageSimple(&panel.GetImage(), 0, 0, static_cast<double>(surface.Width()),
                                                   static_cast<double>(surface.Height()));
}

}  // namespace tovrak_plugins::flanger
