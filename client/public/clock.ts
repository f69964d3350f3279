const dhakaTime = new Intl.DateTimeFormat("en-US", {
  hour: "2-digit",
  minute: "2-digit",
  second: "2-digit",
  hour12: true,
  timeZone: "Asia/Dhaka",
});

export const CLOCK_BEFORE_FIRST_TICK = "12:00:00 PM";

// The lobby boards' clock: Bangladesh time, "03:07:09 PM".
export function dhakaClockText(at: Date): string {
  return dhakaTime.format(at);
}
