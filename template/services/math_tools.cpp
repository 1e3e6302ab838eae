#include "template/services/math_tools.h"

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "template/frame/core_game_manager.h"

namespace tpl {

bool MathTools::CheckProbability(double factorChanceToHappen) {
  if (!eng::Application::isPlaying() && !CoreGameManager::Instance()) CoreGameManager::InitOffline();
  if (factorChanceToHappen <= 0.0) return false;
  CoreGameManager* game = CoreGameManager::Instance();
  // A data tool with no root in its scene still gets a fair draw from the engine's generator.
  double draw = game ? game->RandomDouble() : eng::Random::valueDouble();
  return factorChanceToHappen >= draw;
}

int MathTools::ComparerOrderInGridXZ(const eng::Transform& tileA, const eng::Transform& tileB) {
  eng::Vec3 a = tileA.position();
  eng::Vec3 b = tileB.position();
  if (a.z == b.z) return b.x > a.x ? -1 : 1;
  return b.z > a.z ? -1 : 1;
}

}  // namespace tpl
