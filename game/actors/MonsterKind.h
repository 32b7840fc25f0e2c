#pragma once
// What the battle tasks read of a killed monster: its kind number. The
// monster's component implements it; "MonsterDeadByMe" carries that component
// or its object.
namespace vexel {

class MonsterKind {
 public:
  virtual ~MonsterKind() = default;
  virtual int kindNumber() const = 0;
};

}  // namespace vexel
