package Top.A.B is
end Top.A.B;
