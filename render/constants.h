// The root interface's colour and its named settings: the facade's own.
#pragma once

#include "render/internal/canvas2d/constants.h"

namespace render {

using canvas2d::Color;
using canvas2d::Black;

using canvas2d::BlendAlpha;
using canvas2d::BlendClear;
using canvas2d::BlendSrc;
using canvas2d::BlendDst;
using canvas2d::BlendSrcOver;
using canvas2d::BlendDstOver;
using canvas2d::BlendSrcIn;
using canvas2d::BlendDstIn;
using canvas2d::BlendSrcOut;
using canvas2d::BlendDstOut;
using canvas2d::BlendSrcAtop;
using canvas2d::BlendDstAtop;
using canvas2d::BlendXor;
using canvas2d::BlendAdd;
using canvas2d::BlendMultiply;
using canvas2d::BlendScreen;
using canvas2d::BlendOverlay;
using canvas2d::BlendDarken;
using canvas2d::BlendLighten;
using canvas2d::BlendColorDodge;
using canvas2d::BlendColorBurn;
using canvas2d::BlendHardLight;
using canvas2d::BlendSoftLight;
using canvas2d::BlendDifference;
using canvas2d::BlendExclusion;

using canvas2d::CapButt;
using canvas2d::CapSquare;
using canvas2d::CapRound;

using canvas2d::JoinMiter;
using canvas2d::JoinRound;
using canvas2d::JoinBevel;

using canvas2d::NoResample;
using canvas2d::ResampleAlways;
using canvas2d::ResampleOnZoomOut;

using canvas2d::AlignLeft;
using canvas2d::AlignRight;
using canvas2d::AlignCenter;
using canvas2d::AlignBottom;
using canvas2d::AlignTop;

}  // namespace render
