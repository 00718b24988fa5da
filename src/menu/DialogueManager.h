#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// Shows one of `Dialogues`, drawn uniformly from the world's seeded random source, each
// time its object is enabled. An empty list leaves the label as it is.
class DialogueManager : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> DialogueText;
  std::vector<std::string> Dialogues;

 protected:
  void OnEnable() override;
};

}  // namespace cranked
