import { doctorInitials } from "./directory";

export function DoctorAvatar({ name, size = "md" }: { name: string; size?: "md" | "lg" }) {
  return (
    <span className={`ps-avatar ps-avatar-${size}`} aria-hidden="true">
      {doctorInitials(name)}
    </span>
  );
}
