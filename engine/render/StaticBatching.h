#pragma once
// Merges the static geometry under a root into one mesh per look, so that a level's walls
// and floors cost a draw call per material instead of one per piece.
#include "engine/scene/GameObject.h"

namespace engine {

namespace StaticBatching {
// Merges every active, enabled MeshRenderer under root (root included) that is marked
// isStatic and opaque and whose mesh has no coarser level of detail (those stay instanced,
// each drawn at the detail its size on screen needs): renderers that share texture (with its scale and offset), layer and material flags
// become one mesh (colours baked into vertex colours) on a new child "Static Batch" of root. The merged
// renderers stay (their colliders and hooks too) but are no longer drawn; moving or destroying them
// afterwards does not change the batch. Returns how many were merged.
int Combine(GameObject& root);
}  // namespace StaticBatching

}  // namespace engine
