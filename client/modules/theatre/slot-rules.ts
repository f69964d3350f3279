// A Dhaka wall-clock date and time as the instant the service stores.
export function dhakaInstant(date: string, time: string): string {
  return new Date(`${date}T${time}:00+06:00`).toISOString();
}

const day = new Intl.DateTimeFormat("en-GB", { day: "2-digit", month: "short", year: "numeric", timeZone: "Asia/Dhaka" });
const clock = new Intl.DateTimeFormat("en-US", { hour: "2-digit", minute: "2-digit", timeZone: "Asia/Dhaka" });

// "05 Jan 2030, 09:00 AM – 11:30 AM" in Dhaka time.
export function slotText(start: string, end: string): string {
  return `${day.format(new Date(start))}, ${clock.format(new Date(start))} – ${clock.format(new Date(end))}`;
}
