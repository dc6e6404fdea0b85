#include "engine/nodes/NodeServices.h"

namespace zv {

namespace {
// Plain pointers, set before any node runs: nothing to construct or destroy
// in the order of static objects.
NodeServices services;
}  // namespace

const NodeServices& NodeServices::installed() { return services; }

void NodeServices::install(const NodeServices& next) { services = next; }

}  // namespace zv
