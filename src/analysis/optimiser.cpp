#include "analysis/optimiser.h"

#include <nlopt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

constexpr double advance_half_width_deg = 5;
constexpr double length_fraction_of_rod = 0.1;  // a length's half-width: a tenth of the eccentric rod
constexpr double ratio_fraction = 0.1;

// What the local search sees for a candidate that cannot be judged. Much
// larger than any difference of cut-offs (at most 100 points), so the
// search turns away from it; a gear that loses a working setting the start
// has is bad, one that locks worse.
constexpr double unassembled_merit = 1e6;
constexpr double lost_setting_merit = 1e5;
// Points added for a constraint broken by its whole figure (a slip 1 %
// over its limit costs 10 points).
constexpr double penalty_points = 1000;
// The stand-in's norm and the width (points of mean cut-off) over which a
// setting fades in at the working range's edges.
constexpr double norm_power = 8;
constexpr double working_fade = 2;

// The search's plan. The sample grows with the dimensions searched; the
// polishes are fixed in number, so the work does not depend on threads.
constexpr int sample_per_dimension = 40;
constexpr int sample_base = 40;
constexpr int polish_runs = 12;       // the start and the best of the sample
constexpr int polish_evaluations_per_dimension = 40;
constexpr double polish_step = 0.1;   // of each dimension's range
constexpr double final_step = 0.02;
constexpr double polish_xtol = 1e-5;  // of each dimension's range

// How long the calling thread waits at most for the others before it looks
// whether progress is due.
constexpr auto wait_interval = std::chrono::milliseconds(20);

// --- the gear's figures -------------------------------------------------------

std::optional<double> larger(const std::optional<FigureAtSetting>& a, const std::optional<FigureAtSetting>& b) {
  if (a && b) return std::max(a->value, b->value);
  if (a) return a->value;
  if (b) return b->value;
  return std::nullopt;
}

// --- threads ------------------------------------------------------------------

// Runs task(worker, index) for every index of [0, count) on up to threads
// workers; the calling thread is worker 0 and calls idle() between its own
// tasks and while it waits for the others. Which worker takes which index
// varies; what a task computes must depend on its index alone.
class Pool {
 public:
  explicit Pool(unsigned threads) : threads_(std::max(1u, threads)) {}
  unsigned threads() const { return threads_; }

  template <class Task, class Idle>
  void run(size_t count, const Task& task, const Idle& idle) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    std::atomic<bool> failed{false};
    auto work = [&](unsigned worker, bool calling) {
      try {
        for (size_t k = next++; k < count && !failed; k = next++) {
          task(worker, k);
          if (calling) idle();
        }
      } catch (...) {
        std::lock_guard<std::mutex> lock(failure_mutex);
        if (!failure) failure = std::current_exception();
        failed = true;
      }
    };
    const unsigned workers = static_cast<unsigned>(std::min<size_t>(threads_, std::max<size_t>(count, 1)));
    std::mutex done_mutex;
    std::condition_variable done_changed;
    unsigned running = 0;
    {
      // Joined however this scope is left (std::thread rather than jthread,
      // which the web build's library lacks).
      struct Helpers {
        std::vector<std::thread> threads;
        ~Helpers() {
          for (std::thread& t : threads) t.join();
        }
      } helpers;
      helpers.threads.reserve(workers > 0 ? workers - 1 : 0);
      for (unsigned w = 1; w < workers; ++w) {
        {
          std::lock_guard<std::mutex> lock(done_mutex);
          ++running;
        }
        try {
          helpers.threads.emplace_back([&, w] {
            work(w, false);
            std::lock_guard<std::mutex> lock(done_mutex);
            --running;
            done_changed.notify_all();
          });
        } catch (const std::system_error&) {
          std::lock_guard<std::mutex> lock(done_mutex);
          --running;
          break;  // no more threads to be had: the ones started take the rest
        }
      }
      work(0, true);
      std::unique_lock<std::mutex> lock(done_mutex);
      while (running > 0) {
        done_changed.wait_for(lock, wait_interval);
        lock.unlock();
        try {
          idle();
        } catch (...) {
          std::lock_guard<std::mutex> fail_lock(failure_mutex);
          if (!failure) failure = std::current_exception();
          failed = true;
        }
        lock.lock();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }

 private:
  unsigned threads_;
};

unsigned usable_threads(unsigned asked) {
  if (asked != 0) return asked;
  const NotchingWorkspace probe(0);  // counts the processors the process may use
  return probe.threads();
}

// One worker's memory: its sweep output and its table, kept from one
// candidate to the next.
struct WorkerMemory {
  NotchingWorkspace workspace{1};
  std::unique_ptr<SweepResult> work = std::make_unique<SweepResult>();
  GearEvaluation evaluation;
};

}  // namespace

// --- dimensions and bounds ------------------------------------------------------

std::vector<int> default_varied_dimensions() { return {6, 7, 8, 9, 11, 12}; }

DimensionBounds default_bounds(const GearModel& gear, int dimension) {
  const double value = dimension_value(gear, dimension);
  double half = std::fabs(gear.ecc_rod_length) * length_fraction_of_rod;
  if (dimension_kind(dimension) == DimensionKind::angle) half = advance_half_width_deg;
  if (dimension_kind(dimension) == DimensionKind::ratio) half = std::fabs(value) * ratio_fraction;
  DimensionBounds b{dimension, value - half, value + half};
  if (is_size_dimension(dimension) && value > 0) b.low = std::max(b.low, value / 2);
  return b;
}

std::string default_bounds_rule(const GearModel& gear) {
  char text[240];
  std::snprintf(text, sizeof text,
                "lengths: the value plus or minus a tenth of the eccentric rod (%.4g), a size kept to at "
                "least half its value; the advance: plus or minus %g deg; the rocker ratio: plus or minus a "
                "tenth of itself",
                std::fabs(gear.ecc_rod_length) * length_fraction_of_rod, advance_half_width_deg);
  return text;
}

std::optional<std::string> varied_dimension_fault(int dimension) {
  if (dimension < 0 || dimension >= dimension_count)
    return "there is no dimension " + std::to_string(dimension) + " (they are numbered 0 to 18)";
  if (is_whole_number(dimension))
    return "dimension " + std::to_string(dimension) +
           (dimension == 16 ? " (admission)" : " (rocker type)") +
           " takes whole values only and cannot be varied";
  return std::nullopt;
}

std::optional<std::string> bounds_fault(const GearModel& start, const DimensionBounds& b) {
  if (const auto fault = varied_dimension_fault(b.dimension)) return fault;
  const std::string d = "dimension " + std::to_string(b.dimension);
  char text[200];
  if (!std::isfinite(b.low) || !std::isfinite(b.high)) return d + ": bounds must be finite numbers";
  if (!(b.low < b.high)) return d + ": the low bound must be below the high bound";
  if (is_size_dimension(b.dimension) && b.low <= 0) return d + ": a size must stay above 0";
  const double value = dimension_value(start, b.dimension);
  if (value < b.low || value > b.high) {
    std::snprintf(text, sizeof text, ": the bounds %.6g to %.6g leave out the gear's own value %.6g", b.low,
                  b.high, value);
    return d + text;
  }
  return std::nullopt;
}

std::optional<std::string> problem_fault(const OptimiseProblem& p) {
  if (const auto fault = notching_range_fault(p.angles)) return "the settings: " + *fault;
  if (!std::isfinite(p.equal_lead_deg) || std::fabs(p.equal_lead_deg) > max_notching_angle_deg)
    return "the equal-lead setting must lie within 90 degrees of mid-gear";
  if (p.vary.empty()) return std::string("no dimension to vary");
  for (size_t i = 0; i < p.vary.size(); ++i) {
    if (const auto fault = bounds_fault(p.start, p.vary[i])) return fault;
    for (size_t j = 0; j < i; ++j)
      if (p.vary[j].dimension == p.vary[i].dimension)
        return "dimension " + std::to_string(p.vary[i].dimension) + " is named twice";
  }
  if (p.slip_rule == SlipRule::given && !(std::isfinite(p.slip_limit) && p.slip_limit > 0))
    return std::string("the die slip limit must be a number above 0");
  if (p.lead_band && !(std::isfinite(p.lead_band->low) && std::isfinite(p.lead_band->high) &&
                       p.lead_band->low <= p.lead_band->high))
    return std::string("the lead band wants LOW:HIGH with LOW at most HIGH");
  if (p.full_cut_off_pct && !(std::isfinite(*p.full_cut_off_pct) && *p.full_cut_off_pct >= 0 &&
                              *p.full_cut_off_pct <= 100))
    return std::string("the full-gear cut-off is a percentage from 0 to 100");
  return std::nullopt;
}

// --- one gear's evaluation ----------------------------------------------------

bool GearEvaluation::assembles() const {
  if (!trial.ok()) return false;
  return std::all_of(rows.begin(), rows.end(), [](const NotchingRow& r) { return r.assembled(); });
}

const NotchingRow* GearEvaluation::first_lock() const {
  for (const NotchingRow& r : rows)
    if (!r.assembled()) return &r;
  return nullptr;
}

std::optional<double> GearEvaluation::goal() const {
  return larger(merit.forward_cut_off_difference, merit.back_cut_off_difference);
}

std::optional<double> GearEvaluation::full_gear_cut_off() const {
  if (rows.empty()) return std::nullopt;
  double smallest = infinity;
  for (const NotchingRow* r : {&rows.front(), &rows.back()}) {
    if (!r->assembled()) return std::nullopt;
    for (int slot : {head_cut_off, crank_cut_off}) {
      const std::optional<double>& c = r->events.percent[slot];
      if (!c) return std::nullopt;
      smallest = std::min(smallest, *c);
    }
  }
  return smallest;
}

void evaluate_gear(const GearModel& gear, double equal_lead_deg, std::span<const NotchingSetting> settings,
                   NotchingWorkspace& workspace, SweepResult& work, GearEvaluation& e) {
  e.gear = gear;
  try_gear(gear, equal_lead_deg, work, e.trial);
  compute_trial_table(e.trial, settings, workspace, e.rows);
  e.merit = figures_of_merit(e.rows);
}

bool slip_met(const GearEvaluation& e, const OptimiseConstraints& c) {
  if (!c.slip_limit) return true;
  // No working setting gives no slip to judge: that gear is refused for
  // its lost settings, not here.
  return !e.merit.largest_die_slip || e.merit.largest_die_slip->value <= *c.slip_limit;
}

bool leads_met(const GearEvaluation& e, const OptimiseConstraints& c) {
  if (!c.lead_band) return true;
  if (!e.merit.lead_min || !e.merit.lead_max) return e.merit.working_settings == 0;
  return e.merit.lead_min->value >= c.lead_band->low && e.merit.lead_max->value <= c.lead_band->high;
}

bool full_gear_met(const GearEvaluation& e, const OptimiseConstraints& c) {
  if (!c.full_cut_off_pct) return true;
  const std::optional<double> cut = e.full_gear_cut_off();
  return cut && *cut >= *c.full_cut_off_pct;
}

bool constraints_met(const GearEvaluation& e, const OptimiseConstraints& c) {
  return e.assembles() && slip_met(e, c) && leads_met(e, c) && full_gear_met(e, c);
}

// --- evaluating many gears ----------------------------------------------------

struct GearEvaluator::State {
  double equal_lead_deg;
  std::vector<NotchingSetting> settings;
  Pool pool;
  std::vector<std::unique_ptr<WorkerMemory>> memory;
  State(double lead, std::span<const NotchingSetting> s, unsigned threads)
      : equal_lead_deg(lead), settings(s.begin(), s.end()), pool(usable_threads(threads)) {
    for (unsigned w = 0; w < pool.threads(); ++w) memory.push_back(std::make_unique<WorkerMemory>());
  }
};

GearEvaluator::GearEvaluator(double equal_lead_deg, std::span<const NotchingSetting> settings, unsigned threads)
    : state_(std::make_unique<State>(equal_lead_deg, settings, threads)) {}

GearEvaluator::~GearEvaluator() = default;

unsigned GearEvaluator::threads() const { return state_->pool.threads(); }

void GearEvaluator::evaluate(std::span<const GearModel> gears, std::vector<GearEvaluation>& out) {
  out.resize(gears.size());
  State& s = *state_;
  s.pool.run(
      gears.size(),
      [&](unsigned w, size_t k) {
        WorkerMemory& m = *s.memory[w];
        evaluate_gear(gears[k], s.equal_lead_deg, s.settings, m.workspace, *m.work, out[k]);
      },
      [] {});
}

// --- the search ---------------------------------------------------------------

namespace {

// A candidate as the search judges it.
struct Judged {
  bool feasible = false;  // assembles, keeps its working settings, meets every constraint
  double goal = infinity;
  double merit = unassembled_merit;  // what the local search minimises
};

// The best feasible candidate of a part of the search: the smallest goal,
// then the earliest in the fixed sequence of candidates.
struct Best {
  double goal = infinity;
  int64_t order = std::numeric_limits<int64_t>::max();
  std::vector<double> x;
  bool found() const { return order != std::numeric_limits<int64_t>::max(); }
  void offer(double g, int64_t o, std::span<const double> point) {
    if (g < goal || (g == goal && o < order)) {
      goal = g;
      order = o;
      x.assign(point.begin(), point.end());
    }
  }
  void offer(const Best& other) {
    if (other.found()) offer(other.goal, other.order, other.x);
  }
};

class Search {
 public:
  Search(const OptimiseProblem& p, const OptimiseControl& c, const GearEvaluation& start,
         const OptimiseConstraints& constraints)
      : problem_(p),
        control_(c),
        constraints_(constraints),
        keep_forward_(start.merit.forward_cut_off_difference.has_value()),
        keep_back_(start.merit.back_cut_off_difference.has_value()),
        pool_(usable_threads(c.threads)),
        dims_(p.vary.size()) {
    notching_settings(p.angles, std::nullopt, settings_);
    for (unsigned w = 0; w < pool_.threads(); ++w) memory_.push_back(std::make_unique<WorkerMemory>());
    sample_count_ = sample_base + sample_per_dimension * static_cast<int>(dims_);
    polish_budget_ = polish_evaluations_per_dimension * static_cast<int>(dims_ + 1);
    caller_ = std::this_thread::get_id();
    last_report_ = std::chrono::steady_clock::now() - c.progress_interval;
  }

  unsigned threads() const { return pool_.threads(); }
  int64_t evaluations() const { return evaluations_; }
  bool stopped() const { return stop_requested(); }
  int64_t most_evaluations() const {
    return 1 + sample_count_ + static_cast<int64_t>(polish_runs + 1) * polish_budget_;
  }

  // The gear at a point of the unit cube: each coordinate mapped onto its
  // dimension's bounds and held within them.
  GearModel gear_at(std::span<const double> u) const {
    GearModel g = problem_.start;
    for (size_t j = 0; j < dims_; ++j) set_dimension(g, problem_.vary[j].dimension, value_at(j, u[j]));
    return g;
  }

  double value_at(size_t j, double u) const {
    const DimensionBounds& b = problem_.vary[j];
    if (!(u > 0)) return b.low;  // NaN too
    if (u >= 1) return b.high;
    return std::clamp(b.low + u * (b.high - b.low), b.low, b.high);
  }

  // The whole search; the best feasible candidate of all, the start's
  // order (0) included when the start is feasible.
  Best run(const Judged& start_judged) {
    Best best;
    const std::vector<double> start_u = start_point();
    if (start_judged.feasible) best.offer(start_judged.goal, 0, start_u);
    report_best(best, true);

    // The sample: order 1 .. sample_count_.
    const std::vector<std::vector<double>> sample = latin_hypercube();
    std::vector<Judged> sampled(sample.size());
    pool_.run(
        sample.size(),
        [&](unsigned w, size_t k) {
          if (stop_requested()) return;
          sampled[k] = judge(*memory_[w], sample[k]);
        },
        [&] { report(); });
    std::vector<size_t> ranked;
    for (size_t k = 0; k < sample.size(); ++k) {
      if (sampled[k].feasible) best.offer(sampled[k].goal, static_cast<int64_t>(k) + 1, sample[k]);
      if (sampled[k].merit < lost_setting_merit) ranked.push_back(k);
    }
    report_best(best, false);
    if (stop_requested()) return best;

    // The polishes: from the start, then from the best of the sample by
    // the search's own measure.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](size_t a, size_t b) { return sampled[a].merit < sampled[b].merit; });
    std::vector<std::vector<double>> starts{start_u};
    for (size_t k : ranked) {
      if (starts.size() >= static_cast<size_t>(polish_runs)) break;
      starts.push_back(sample[k]);
    }
    std::vector<Best> polished(starts.size());
    const int64_t polish_base = 1 + sample_count_;
    pool_.run(
        starts.size(),
        [&](unsigned w, size_t r) {
          polished[r] = polish(*memory_[w], starts[r], polish_step, polish_base + static_cast<int64_t>(r) * polish_budget_);
        },
        [&] { report(); });
    for (const Best& b : polished) best.offer(b);
    report_best(best, false);
    if (stop_requested() || !best.found()) return best;

    // A last, finer polish of the best.
    const int64_t final_base = polish_base + static_cast<int64_t>(polish_runs) * polish_budget_;
    Best last;
    pool_.run(1, [&](unsigned w, size_t) { last = polish(*memory_[w], best.x, final_step, final_base); },
              [&] { report(); });
    best.offer(last);
    report_best(best, false);
    return best;
  }

  void finish_progress() {
    last_report_ = std::chrono::steady_clock::time_point{};
    report(true);
  }

 private:
  std::vector<double> start_point() const {
    std::vector<double> u(dims_);
    for (size_t j = 0; j < dims_; ++j) {
      const DimensionBounds& b = problem_.vary[j];
      u[j] = (dimension_value(problem_.start, b.dimension) - b.low) / (b.high - b.low);
    }
    return u;
  }

  // sample_count_ points of the unit cube, each dimension's range cut into
  // as many equal parts and each part taken once, at a random place in it.
  std::vector<std::vector<double>> latin_hypercube() const {
    std::mt19937_64 random(problem_.seed);
    // The standard fixes mt19937_64's numbers but not the distributions'
    // algorithms: the doubles and the shuffle are made here, so every
    // library gives the same sample.
    auto unit = [&] { return static_cast<double>(random() >> 11) * 0x1.0p-53; };
    const size_t n = static_cast<size_t>(sample_count_);
    std::vector<std::vector<double>> points(n, std::vector<double>(dims_));
    std::vector<size_t> order(n);
    for (size_t j = 0; j < dims_; ++j) {
      for (size_t i = 0; i < n; ++i) order[i] = i;
      for (size_t i = n - 1; i > 0; --i) std::swap(order[i], order[random() % (i + 1)]);
      for (size_t i = 0; i < n; ++i) points[i][j] = (static_cast<double>(order[i]) + unit()) / static_cast<double>(n);
    }
    return points;
  }

  Judged judge(WorkerMemory& m, std::span<const double> u) {
    evaluate_gear(gear_at(u), problem_.equal_lead_deg, settings_, m.workspace, *m.work, m.evaluation);
    ++evaluations_;
    const Judged j = judge(m.evaluation);
    if (j.feasible) offer_progress(j.goal, u);
    return j;
  }

  Judged judge(const GearEvaluation& e) const {
    Judged j;
    if (!e.assembles()) return j;
    const FiguresOfMerit& f = e.merit;
    if ((keep_forward_ && !f.forward_cut_off_difference) || (keep_back_ && !f.back_cut_off_difference)) {
      j.merit = lost_setting_merit;
      return j;
    }
    j.goal = e.goal().value_or(infinity);

    // The stand-in: the differences' 8-norm, each setting weighted from 0
    // to 1 as its mean cut-off comes into the working range.
    double sum = 0;
    for (const NotchingRow& r : e.rows) {
      const auto& head = r.events.percent[head_cut_off];
      const auto& crank = r.events.percent[crank_cut_off];
      if (!head || !crank) continue;
      const double mean = (*head + *crank) / 2;
      const double weight = std::clamp((mean - (working_cut_off_low - working_fade)) / working_fade, 0.0, 1.0) *
                            std::clamp(((working_cut_off_high + working_fade) - mean) / working_fade, 0.0, 1.0);
      sum += weight * std::pow(std::fabs(*head - *crank), norm_power);
    }
    double merit = std::pow(sum, 1 / norm_power);

    double broken = 0;
    const OptimiseConstraints& c = constraints_;
    if (c.slip_limit && f.largest_die_slip)
      broken += std::max(0.0, f.largest_die_slip->value - *c.slip_limit) / *c.slip_limit;
    if (c.lead_band && f.lead_min && f.lead_max) {
      const double scale = std::max(c.lead_band->high - c.lead_band->low, std::fabs(e.gear.ecc_throw) * 1e-2);
      broken += (std::max(0.0, c.lead_band->low - f.lead_min->value) +
                 std::max(0.0, f.lead_max->value - c.lead_band->high)) /
                (scale > 0 ? scale : 1);
    }
    if (c.full_cut_off_pct) {
      const std::optional<double> cut = e.full_gear_cut_off();
      broken += cut ? std::max(0.0, *c.full_cut_off_pct - *cut) / 100 : 1;
    }
    merit += penalty_points * broken;
    j.merit = std::isfinite(merit) ? merit : unassembled_merit;
    j.feasible = std::isfinite(j.goal) && slip_met(e, c) && leads_met(e, c) && full_gear_met(e, c);
    return j;
  }

  struct PolishRun {
    Search* search;
    WorkerMemory* memory;
    int64_t base;
    int64_t done = 0;
    Best best;
    nlopt_opt opt;
    std::exception_ptr failure;  // thrown by an evaluation: carried past NLopt's C frames
  };

  static double polish_objective(unsigned n, const double* x, double* gradient, void* data) {
    (void)gradient;  // derivative-free: never asked for
    auto& run = *static_cast<PolishRun*>(data);
    if (run.search->stop_requested()) {
      nlopt_force_stop(run.opt);
      return unassembled_merit;
    }
    try {
      // A point nudged past a bound by rounding is taken at the bound, and
      // judged and kept as that point.
      std::vector<double> u(x, x + n);
      for (double& v : u) v = std::clamp(v, 0.0, 1.0);
      const Judged j = run.search->judge(*run.memory, u);
      if (j.feasible) run.best.offer(j.goal, run.base + run.done, u);
      ++run.done;
      if (std::this_thread::get_id() == run.search->caller_) run.search->report();
      return j.merit;
    } catch (...) {
      run.failure = std::current_exception();
      nlopt_force_stop(run.opt);
      return unassembled_merit;
    }
  }

  // NLopt's BOBYQA from u0 with the given first step, at most
  // polish_budget_ evaluations, numbered from base.
  Best polish(WorkerMemory& m, std::vector<double> u0, double step, int64_t base) {
    const unsigned n = static_cast<unsigned>(dims_);
    // BOBYQA models the function in two dimensions or more; one is left
    // to the subplex method.
    nlopt_opt opt = nlopt_create(n >= 2 ? NLOPT_LN_BOBYQA : NLOPT_LN_SBPLX, n);
    if (opt == nullptr) throw std::bad_alloc();
    struct Owner {
      nlopt_opt o;
      ~Owner() { nlopt_destroy(o); }
    } owner{opt};
    PolishRun run{this, &m, base, 0, {}, opt, nullptr};
    nlopt_set_lower_bounds1(opt, 0.0);
    nlopt_set_upper_bounds1(opt, 1.0);
    nlopt_set_min_objective(opt, polish_objective, &run);
    nlopt_set_maxeval(opt, polish_budget_);
    nlopt_set_xtol_abs1(opt, polish_xtol);
    nlopt_set_initial_step1(opt, step);
    for (double& v : u0) v = std::clamp(v, 0.0, 1.0);
    double value = 0;
    nlopt_optimize(opt, u0.data(), &value);  // any ending: the best seen is kept
    if (run.failure) std::rethrow_exception(run.failure);
    return run.best;
  }

  bool stop_requested() const { return control_.stop != nullptr && control_.stop->load(); }

  void offer_progress(double goal, std::span<const double> u) {
    std::lock_guard<std::mutex> lock(progress_mutex_);
    if (!progress_best_ || goal < *progress_best_) {
      progress_best_ = goal;
      progress_values_.resize(dims_);
      for (size_t j = 0; j < dims_; ++j) progress_values_[j] = value_at(j, u[j]);
    }
  }

  void report_best(const Best& best, bool first) {
    if (!best.found()) return;
    offer_progress(best.goal, best.x);
    if (first) report();
  }

  // On the calling thread only, a few times a second.
  void report(bool last = false) {
    if (!control_.progress || std::this_thread::get_id() != caller_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - last_report_ < control_.progress_interval) return;
    last_report_ = now;
    OptimiseProgress p;
    p.evaluations = evaluations_ + 1;  // the start's own evaluation counted
    p.most_evaluations = most_evaluations();
    {
      std::lock_guard<std::mutex> lock(progress_mutex_);
      p.best_goal = progress_best_;
      p.best_values = progress_values_;
    }
    control_.progress(p);
  }

  const OptimiseProblem& problem_;
  const OptimiseControl& control_;
  const OptimiseConstraints& constraints_;
  bool keep_forward_;
  bool keep_back_;
  Pool pool_;
  size_t dims_;
  std::vector<NotchingSetting> settings_;
  std::vector<std::unique_ptr<WorkerMemory>> memory_;
  int sample_count_ = 0;
  int polish_budget_ = 0;
  std::atomic<int64_t> evaluations_{0};
  std::thread::id caller_;
  std::chrono::steady_clock::time_point last_report_;
  std::mutex progress_mutex_;
  std::optional<double> progress_best_;
  std::vector<double> progress_values_;

 public:
  Judged judge_evaluation(const GearEvaluation& e) const { return judge(e); }
};

}  // namespace

OptimiseResult optimise(const OptimiseProblem& problem, const OptimiseControl& control) {
  OptimiseResult result;
  result.bounds = problem.vary;
  result.threads = usable_threads(control.threads);
  std::vector<NotchingSetting> settings;
  notching_settings(problem.angles, std::nullopt, settings);
  {
    NotchingWorkspace workspace(1);
    auto work = std::make_unique<SweepResult>();
    evaluate_gear(problem.start, problem.equal_lead_deg, settings, workspace, *work, result.before);
  }
  result.after = result.before;
  if (problem_fault(problem) || !result.before.assembles() || !result.before.goal()) {
    result.evaluations = 1;
    return result;
  }

  OptimiseConstraints& c = result.constraints;
  if (problem.slip_rule == SlipRule::given) c.slip_limit = problem.slip_limit;
  if (problem.slip_rule == SlipRule::start && result.before.merit.largest_die_slip)
    c.slip_limit = result.before.merit.largest_die_slip->value;
  c.lead_band = problem.lead_band;
  c.full_cut_off_pct = problem.full_cut_off_pct;
  result.start_met_constraints = constraints_met(result.before, c);

  Search search(problem, control, result.before, c);
  const Judged start_judged = search.judge_evaluation(result.before);
  const Best best = search.run(start_judged);
  result.evaluations = search.evaluations() + 1;
  result.stopped = search.stopped();

  // The winner evaluated once more as a gear of its own, and kept only if
  // it is what the search judged it to be and better than the start.
  bool better = false;
  if (best.found() && best.order != 0) {
    NotchingWorkspace workspace(1);
    auto work = std::make_unique<SweepResult>();
    GearEvaluation after;
    evaluate_gear(search.gear_at(best.x), problem.equal_lead_deg, settings, workspace, *work, after);
    const Judged again = search.judge_evaluation(after);
    const bool improves = !start_judged.feasible || again.goal < start_judged.goal;
    if (again.feasible && again.goal == best.goal && improves) {
      result.after = std::move(after);
      better = true;
    }
  }
  if (better) {
    result.outcome = OptimiseOutcome::improved;
  } else {
    result.outcome = start_judged.feasible ? OptimiseOutcome::start_kept : OptimiseOutcome::no_feasible;
  }
  search.finish_progress();
  return result;
}
