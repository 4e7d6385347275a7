// Running event handlers and the deferred destruction of what Unload takes off a form (see
// dispatch.h).
#include "platform/forms/model/dispatch.h"

#include <utility>

namespace forms::detail {
namespace {

struct Graveyard {
  int depth = 0;
  std::vector<std::unique_ptr<Control>> controls;
  std::vector<std::unique_ptr<Form::BackendState>> states;
};

Graveyard& TheGraveyard() {
  static Graveyard graveyard;
  return graveyard;
}

void FlushIfIdle() {
  Graveyard& g = TheGraveyard();
  // Destroying a back-end state may itself run code that opens an EventScope; move the lists out
  // first so that such a nested flush sees empty lists.
  while (g.depth == 0 && (!g.controls.empty() || !g.states.empty())) {
    auto states = std::move(g.states);
    auto controls = std::move(g.controls);
    g.states.clear();
    g.controls.clear();
    states.clear();
    controls.clear();
  }
}

}  // namespace

EventScope::EventScope() {
  ++TheGraveyard().depth;
}

EventScope::~EventScope() {
  --TheGraveyard().depth;
  FlushIfIdle();
}

void RaiseEvent(const std::function<void()>& handler) {
  if (!handler) return;
  EventScope scope;
  auto copy = handler;
  copy();
}

void Retire(std::vector<std::unique_ptr<Control>> controls,
            std::unique_ptr<Form::BackendState> state) {
  Graveyard& g = TheGraveyard();
  for (auto& c : controls) g.controls.push_back(std::move(c));
  if (state) g.states.push_back(std::move(state));
  FlushIfIdle();
}

}  // namespace forms::detail
