import source from "../../../config/payment_channels.json";

// The payment channels, one list with the service (config/payment_channels.json): each dialog
// offers the channels that have a label for it, under that label; CASH comes first, the default.

export type ChannelDialog = "issue" | "collect" | "settlement";

interface Channel {
  code: string;
  issueLabel: string | null;
  collectLabel: string | null;
  settlementLabel: string | null;
  kind: "CASH" | "DIGITAL";
}

const channels = source.channels as Channel[];

export const DEFAULT_CHANNEL = "CASH";

export function channelOptions(dialog: ChannelDialog): { value: string; label: string }[] {
  const field = `${dialog}Label` as const;
  return channels.flatMap((c) => (c[field] ? [{ value: c.code, label: c[field] }] : []));
}
