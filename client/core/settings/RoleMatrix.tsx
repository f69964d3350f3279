import { CANONICAL_ROLES, DEFAULT_ROLE_PERMISSIONS, PERMISSION_KEYS } from "../permissions";

// The starting matrix of every role, read-only: grants are changed through the staff administration.
export function RoleMatrix() {
  const modules = [...new Set(PERMISSION_KEYS.map((k) => k.split(".")[0]!))];
  return (
    <section className="vh-stack" aria-labelledby="matrix-heading">
      <h2 id="matrix-heading" style={{ fontSize: "1.1rem" }}>
        Default Role Permission Matrix / ডিফল্ট রোল পারমিশন
      </h2>
      <p className="vh-muted">
        Read-only view of the permission keys each canonical role holds by default. Grants stored for a role in the database add to these.
      </p>
      <div className="vh-table-wrap" style={{ maxHeight: "65vh" }}>
        <table className="vh-table vh-matrix">
          <thead>
            <tr>
              <th scope="col">Permission key</th>
              {CANONICAL_ROLES.map((role) => (
                <th key={role} scope="col" style={{ textAlign: "center" }}>
                  {role.replace(/_/g, " ")}
                </th>
              ))}
            </tr>
          </thead>
          {modules.map((module) => (
            <tbody key={module}>
              {PERMISSION_KEYS.filter((k) => k.split(".")[0] === module).map((key) => (
                <tr key={key}>
                  <td className="vh-mono">{key}</td>
                  {CANONICAL_ROLES.map((role) => {
                    const granted = DEFAULT_ROLE_PERMISSIONS[role]?.includes(key) ?? false;
                    return (
                      <td key={role} aria-label={granted ? "granted" : "not granted"}>
                        {granted ? <span className="vh-tone-success">✓</span> : <span className="vh-muted">·</span>}
                      </td>
                    );
                  })}
                </tr>
              ))}
            </tbody>
          ))}
        </table>
      </div>
    </section>
  );
}
