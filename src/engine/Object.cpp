/*
 * Numbers objects as they are constructed and, on destruction, clears the shared flag that Ref
 * handles test.
 */
#include "engine/Object.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : alive(std::make_shared<bool>(true)), instanceId(g_nextInstanceId++) {}
Object::~Object() { *alive = false; }
void Object::ResetInstanceIds() { g_nextInstanceId = 1; }

}  // namespace engine
