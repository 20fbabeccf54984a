// The model core on its own: a gear whose hanger residual has a mirror root
// close by is solved as built, a sweep is a function of its input alone
// (the same on any thread, nothing left over from the one before) that
// allocates nothing, the die deflection preview is position 0 of the
// sweep, and a failure is a value.
#include "model/core/model_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "model/model_fixture.h"
#include "support/sample_gears.h"

// Every allocation of this test program is counted, so a test can see that
// a stretch of code made none.
namespace {
std::atomic<long> allocations{0};
}  // namespace

// Out of line, so the compiler pairs each delete with its new, not with free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

SweepInput input_for(const GearModel& g, double arm_deg, int16_t direction,
                     int16_t positions = crank_positions) {
  SweepInput in;
  in.gear = g;
  const MidGear mid = find_mid_gear_angle(g);
  EXPECT_EQ(mid.fault, AssemblyFault::none);
  in.mid_gear_angle = mid.angle;
  in.lifting_arm_angle = arm_deg * radians_per_degree;
  in.direction = direction;
  in.positions = positions;
  return in;
}

// A result is some 45 KB: on the heap in tests that keep several.
std::unique_ptr<SweepResult> swept(const SweepInput& in) {
  auto r = std::make_unique<SweepResult>();
  sweep(in, *r);
  return r;
}

bool same_motion(const MotionTable& a, const MotionTable& b, int positions) {
  for (int i = 0; i < positions; ++i) {
    if (a.valve_motion[i] != b.valve_motion[i] || a.piston_motion[i] != b.piston_motion[i])
      return false;
    for (int k = 0; k < joint_count; ++k) {
      if (k == unused_joint) continue;
      if (a.joint_x[i][k] != b.joint_x[i][k] || a.joint_y[i][k] != b.joint_y[i][k]) return false;
    }
  }
  return true;
}

TEST(ModelCore, TheMirrorProneGearIsSolvedAsBuiltAtEveryPosition) {
  const auto r = swept(input_for(model_test::mirror_prone_gear(), -10, -1));
  ASSERT_TRUE(r->ok()) << assembly_fault_text(r->failure.fault) << " at "
                       << r->failure.crank_angle_deg;
  EXPECT_EQ(r->solved_positions, crank_positions);
  // The valve at crank 8 as the results file shows it: the gear as built
  // gives -4.023; the mirror assembly would give 4.169.
  const double offset = equal_lead_offset_of(r->motion);
  EXPECT_NEAR(r->motion.valve_motion[4] - offset, -4.023, 0.0005);
  // As built, the link hangs near its middle all the way round: its top
  // pin stays some 20 mm above the line of stroke (turned over, some 21 mm
  // below it).
  for (int i = 0; i < crank_positions; ++i) {
    EXPECT_GT(r->motion.joint_y[i][top_pin], 15) << "position " << i;
    EXPECT_LT(r->motion.joint_y[i][top_pin], 25) << "position " << i;
  }
}

TEST(ModelCore, TheDieDeflectionPreviewIsPositionZeroOfTheSweep) {
  for (double arm : {-25.0, 0.0, 7.0, 30.0}) {
    SCOPED_TRACE(arm);
    const int16_t direction = arm < 0 ? -1 : 1;
    const auto whole = swept(input_for(model_test::mirror_prone_gear(), arm, direction));
    const auto preview = swept(input_for(model_test::mirror_prone_gear(), arm, direction, 1));
    ASSERT_TRUE(whole->ok());
    ASSERT_TRUE(preview->ok());
    EXPECT_EQ(preview->solved_positions, 1);
    EXPECT_EQ(preview->die_deflection, whole->die_deflection);
    EXPECT_TRUE(same_motion(preview->motion, whole->motion, 1));
    // The whole turn closes its cycle: entry 180 repeats entry 0.
    EXPECT_EQ(whole->motion.valve_motion[crank_positions], whole->motion.valve_motion[0]);
    EXPECT_EQ(whole->motion.piston_motion[crank_positions], whole->motion.piston_motion[0]);
    EXPECT_EQ(whole->motion.joint_x[crank_positions][die], whole->motion.joint_x[0][die]);
  }
}

// Many sweeps at once, each with its own result, give exactly what one
// after another gives; and a result that held another gear's sweep before
// comes out the same as a fresh one.
TEST(ModelCore, SweepsOnSeveralThreadsGiveWhatOneAfterAnotherGives) {
  const std::vector<GearModel> gears = {model_test::mirror_prone_gear(),
                                        sample_gears::model_locomotive(), sample_gears::full_size(),
                                        sample_gears::round_figures(72)};
  std::vector<SweepInput> inputs;
  for (const GearModel& g : gears) {
    for (double arm : {-20.0, -3.0, 12.0}) inputs.push_back(input_for(g, arm, arm < 0 ? -1 : 1));
  }
  std::vector<std::unique_ptr<SweepResult>> alone;
  for (const SweepInput& in : inputs) alone.push_back(swept(in));

  std::vector<std::unique_ptr<SweepResult>> together(inputs.size());
  for (auto& r : together) {
    r = std::make_unique<SweepResult>();
    sweep(inputs.back(), *r);  // left over from another sweep
  }
  std::vector<std::thread> threads;
  for (size_t t = 0; t < inputs.size(); ++t)
    threads.emplace_back([&, t] { sweep(inputs[t], *together[t]); });
  for (std::thread& th : threads) th.join();

  for (size_t t = 0; t < inputs.size(); ++t) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(alone[t]->ok());
    EXPECT_TRUE(together[t]->ok());
    EXPECT_TRUE(same_motion(alone[t]->motion, together[t]->motion, crank_positions + 1));
    EXPECT_EQ(alone[t]->die_deflection, together[t]->die_deflection);
    EXPECT_EQ(alone[t]->link_angle_min, together[t]->link_angle_min);
    EXPECT_EQ(alone[t]->link_angle_max, together[t]->link_angle_max);
    EXPECT_EQ(alone[t]->residual_evaluations, together[t]->residual_evaluations);
  }
}

TEST(ModelCore, ASweepAllocatesNothing) {
  const SweepInput forward = input_for(sample_gears::full_size(), 18, 1);
  const SweepInput locked = input_for(sample_gears::model_locomotive(), 90, 1);
  auto result = std::make_unique<SweepResult>();
  const long before = allocations.load();
  const bool ok = sweep(forward, *result);
  const bool failed = !sweep(locked, *result);
  const long made = allocations.load() - before;
  EXPECT_TRUE(ok);
  EXPECT_TRUE(failed);
  EXPECT_EQ(made, 0);
}

TEST(ModelCore, AFailureIsAValueNamingTheFaultAndTheCrankAngle) {
  // The arm brought down a right angle from mid-gear: the hanger reaches no
  // further long before, with the crank still at 0.
  const auto locked = swept(input_for(sample_gears::model_locomotive(), 90, 1));
  EXPECT_FALSE(locked->ok());
  EXPECT_EQ(locked->failure.fault, AssemblyFault::hanger);
  EXPECT_EQ(locked->failure.crank_angle_deg, 0);
  EXPECT_EQ(locked->solved_positions, 0);

  GearModel short_rod = sample_gears::model_locomotive();
  short_rod.conrod_length = 1.0;  // on a 1.5 crank: reaches the line of stroke until 41.8 deg
  const auto rod = swept(input_for(short_rod, 10, 1));
  EXPECT_EQ(rod->failure.fault, AssemblyFault::connecting_rod);
  EXPECT_EQ(rod->failure.crank_angle_deg, 42);
  EXPECT_EQ(rod->solved_positions, 21);
  EXPECT_STREQ(assembly_fault_text(AssemblyFault::hanger),
               "the hanger cannot reach the lifting arm");
}

TEST(ModelCore, RockerTypeZeroIsReadAsADirectRockerOfRatioOne) {
  GearModel g = sample_gears::with_valve(sample_gears::model_locomotive(), 1, 0, 7.5);
  const auto r = swept(input_for(g, 10, 1, 3));
  ASSERT_TRUE(r->ok());
  EXPECT_EQ(r->gear.rocker_type, 1);
  EXPECT_EQ(r->gear.rocker_ratio, 1.0);
  EXPECT_EQ(r->motion.valve_motion[2], r->motion.joint_x[2][die]);
}

}  // namespace
