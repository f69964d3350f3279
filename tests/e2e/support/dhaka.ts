import { test } from "@playwright/test";
import { sql } from "./accounts";

// The service's business day, from the database it keeps its records in, not this machine.
export function serviceDhakaDate(daysAhead = 0): string {
  return sql("SELECT to_char((now() AT TIME ZONE 'Asia/Dhaka')::date + :'days'::int, 'YYYY-MM-DD')", { days: String(daysAhead) });
}

// A test that books today on an all-day chamber cannot straddle Dhaka midnight (the session
// ends at 23:59 and the day changes under it): close to midnight, wait until it has passed.
export async function awayFromDhakaMidnight(marginSeconds = 150): Promise<void> {
  const left = Number(
    sql("SELECT ceil(extract(epoch FROM date_trunc('day', now() AT TIME ZONE 'Asia/Dhaka') + interval '1 day' - now() AT TIME ZONE 'Asia/Dhaka'))"),
  );
  if (left >= marginSeconds) return;
  const waitMs = (left + 5) * 1000;
  test.info().setTimeout(test.info().timeout + waitMs);
  await new Promise((resolve) => setTimeout(resolve, waitMs));
}
