// Runs a vertex generator (such as the stroker) over a source: it collects
// the source's vertices polygon by polygon into the generator and then hands
// out what the generator makes of them.
#pragma once

#include <concepts>
#include <cstdint>

#include "render/internal/basics/path_commands.h"
#include "render/internal/conv/vertex_source.h"

namespace render::conv {

template <class G>
concept VertexGenerator = requires(G& g, double v, basics::PathCommand cmd, uint64_t id) {
  g.AddVertex(v, v, cmd);
  g.PrepareSrc();
  g.RemoveAll();
  g.Rewind(id);
  { g.Vertex() } -> std::same_as<basics::PathVertex>;
};

// Markers receive the same vertices and may draw something at them.
template <class M>
concept Markers = VertexGenerator<M>;

// Markers that draw nothing.
struct NullMarkers {
  void AddVertex(double, double, basics::PathCommand) {}
  void PrepareSrc() {}
  void RemoveAll() {}
  void Rewind(uint64_t) {}
  basics::PathVertex Vertex() { return {0, 0, basics::PathCmdStop}; }
};

enum Status : uint32_t {
  StatusInitial = 0,
  StatusAccumulate = 1,
  StatusGenerate = 2,
};

template <VertexGenerator Generator, Markers Mk = NullMarkers>
class ConvAdaptorVCGen : public VertexSource {
 public:
  // The source must outlive the adaptor.
  explicit ConvAdaptorVCGen(VertexSource& source) : source_(&source) {}

  Generator& GetGenerator() { return generator_; }
  const Generator& GetGenerator() const { return generator_; }
  Mk& GetMarkers() { return markers_; }

  void Rewind(uint64_t pathID) override {
    source_->Rewind(pathID);
    status_ = StatusInitial;
  }

  basics::PathVertex Vertex() override {
    for (;;) {
      switch (status_) {
        case StatusInitial: {
          markers_.RemoveAll();
          basics::PathVertex v = source_->Vertex();
          lastCmd_ = v.Cmd;
          startX_ = v.X;
          startY_ = v.Y;
          status_ = StatusAccumulate;
          [[fallthrough]];
        }
        case StatusAccumulate:
          if (basics::IsStop(lastCmd_)) return {0, 0, basics::PathCmdStop};
          Accumulate();
          generator_.Rewind(0);
          status_ = StatusGenerate;
          [[fallthrough]];
        case StatusGenerate: {
          basics::PathVertex v = generator_.Vertex();
          if (basics::IsStop(v.Cmd)) {
            status_ = StatusAccumulate;
            break;
          }
          return v;
        }
      }
    }
  }

 private:
  // Feeds one polygon, from the move kept in (startX_, startY_) to the next
  // move, end of polygon or stop.
  void Accumulate() {
    generator_.RemoveAll();
    generator_.AddVertex(startX_, startY_, basics::PathCmdMoveTo);
    markers_.AddVertex(startX_, startY_, basics::PathCmdMoveTo);
    for (;;) {
      basics::PathVertex v = source_->Vertex();
      if (basics::IsVertex(v.Cmd)) {
        lastCmd_ = v.Cmd;
        if (basics::IsMoveTo(v.Cmd)) {
          startX_ = v.X;
          startY_ = v.Y;
          return;
        }
        generator_.AddVertex(v.X, v.Y, v.Cmd);
        markers_.AddVertex(v.X, v.Y, basics::PathCmdLineTo);
      } else if (basics::IsStop(v.Cmd)) {
        lastCmd_ = basics::PathCmdStop;
        return;
      } else if (basics::IsEndPoly(v.Cmd)) {
        generator_.AddVertex(v.X, v.Y, v.Cmd);
        return;
      }
    }
  }

  VertexSource* source_;
  Generator generator_;
  Mk markers_;
  Status status_ = StatusInitial;
  basics::PathCommand lastCmd_ = basics::PathCmdStop;
  double startX_ = 0;
  double startY_ = 0;
};

}  // namespace render::conv
