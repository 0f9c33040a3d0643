// Waiting for a reply by asking the socket again for a short while before
// sleeping in the kernel; off unless -ORBSpinWait gives a budget, since the
// spinning thread burns the whole wait in CPU (orb/README.md has the
// figures). A thread that sleeps until its reply comes pays
// for being woken, which on virtual machines and on CPUs in deep idle
// states is often longer than a whole round trip to a local server; a
// reply that comes within the budget is taken without that cost.
//
// The budget is spent only where it is likely to pay: a connection whose
// reply did not come within it stops spinning for 1, 2, 4 ... up to 64 of
// its next waits, so a slow or remote server costs at most one budget in 64
// waits; and a thread spins only while no more threads wait for replies
// than the process has CPUs to run on (never on a machine with one CPU,
// where the spinning thread would take the time the server needs): with
// more, a spinning thread would take the CPU from one whose reply is in.
// Between two looks the spinning thread yields, so that other threads
// ready on its CPU run first. -ORBSpinWait sets the budget, 0 turns it off.
#ifndef SM_ORB_TRANSPORT_SPIN_WAIT_H
#define SM_ORB_TRANSPORT_SPIN_WAIT_H

#include <chrono>

class Spin_Wait {
 public:
  typedef std::chrono::steady_clock Clock;

  explicit Spin_Wait(Clock::duration budget = Clock::duration::zero()) : budget_(budget) {}

  void budget(Clock::duration b) { budget_ = b; }
  Clock::duration budget() const { return budget_; }

  // One wait of one connection. Ask first whether it should spin at all
  // (`due`), then, once the socket had nothing, `begin`; `more` while
  // asking again, and `got` when something came. Not thread-safe: a
  // connection waits on one thread at a time.
  class Turn {
   public:
    explicit Turn(Spin_Wait &w);
    ~Turn();
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;

    // Whether to ask without blocking first. False while the connection
    // backs off after a miss (each such wait counts down the back-off),
    // and while more threads wait than may spin.
    bool due();
    // Starts spinning, once per wait and only if due (false: the caller
    // blocks). `deadline` (null: none) bounds the spin too.
    bool begin(const Clock::time_point *deadline);
    bool active() const { return active_; }
    // True while the budget lasts and few enough threads wait; once the
    // budget is spent, records the miss and ends.
    bool more();
    // The socket gave something (or an error) while spinning.
    void got() { end(true); }

   private:
    void end(bool hit);

    Spin_Wait &w_;
    bool counted_ = false;  // among the waiting threads
    bool wanted_ = false;   // due, and not begun yet
    bool active_ = false;
    Clock::time_point until_{};
  };

  // Up to how many waiting threads spin: the CPUs this process may run on,
  // none when the machine has only one.
  static unsigned spinner_limit();

 private:
  Clock::duration budget_;
  unsigned skip_ = 0;    // waits left without spinning
  unsigned misses_ = 0;  // misses in a row; the back-off doubles with each
};

#endif
