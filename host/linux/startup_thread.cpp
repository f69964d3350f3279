/*
 * Runs a job on a pthread created with a chosen stack size and joins it before returning. The job
 * reaches run_job as a pointer, which the joining caller keeps valid. A failure to set up
 * attributes, set the size, create or join gives false.
 */
#include "startup_thread.hpp"

#include <pthread.h>

namespace vhms::host {

namespace {

extern "C" void* run_job(void* job) {
    (*static_cast<const std::function<void()>*>(job))();
    return nullptr;
}

}  // namespace

bool run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& job) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    const bool created = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                         pthread_create(&thread, &attributes, run_job,
                                        const_cast<std::function<void()>*>(&job)) == 0;
    pthread_attr_destroy(&attributes);
    return created && pthread_join(thread, nullptr) == 0;
}

}  // namespace vhms::host
