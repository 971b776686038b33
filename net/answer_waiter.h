#pragma once

// A component that waits for an answer and must hear when its request is given up without one:
// the transport then calls no callback, so a screen hidden until its answer would wait for ever.
class AnswerWaiter {
 public:
  virtual void OnAnswerGivenUp() = 0;

 protected:
  ~AnswerWaiter() = default;
};
