import { Icon } from "../ui/icons";
import { passwordStrength } from "./password-strength";

export function PasswordStrengthMeter({ password }: { password: string }) {
  if (!password) return null;
  const s = passwordStrength(password);
  return (
    <div className="vh-strength" aria-live="polite">
      <div className="vh-strength-bar" role="meter" aria-valuemin={0} aria-valuemax={4} aria-valuenow={s.score} aria-label="Password strength">
        <div className={`vh-strength-fill vh-fill-${s.tone}`} style={{ width: `${s.percent}%` }} />
      </div>
      <p className={`vh-tone-${s.tone}`} style={{ fontSize: "0.8rem", fontWeight: 600 }}>
        {s.label}
      </p>
      <ul className="vh-criteria">
        {s.criteria.map((c) => (
          <li key={c.label} data-met={c.met}>
            <Icon name={c.met ? "check" : "close"} size={12} />
            {c.label}
          </li>
        ))}
      </ul>
    </div>
  );
}
